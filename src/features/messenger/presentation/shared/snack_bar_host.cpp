/*
 * Shows one notice at a time as a bar low in a window, with up to two actions and a close button.
 * showMessage stores the request, fills in the texts, starts the timer and places the bar; the
 * timer, the close button and the actions all end in dismiss. If another window of the program is
 * in the way, the request goes to a second host parented there. From showMessage to dismiss an
 * application-wide event filter watches other widgets, so that the bar can be placed anew, clear
 * of text fields.
 */
#include "features/messenger/presentation/shared/snack_bar_host.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/spoken_notice.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QApplication>
#include <algorithm>
#include <QChildEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

SnackBarHost::SnackBarHost(QWidget* window)
    : QWidget(window), window_(window), text_(new QLabel), action_(new QPushButton), second_(new QPushButton),
      close_(new QToolButton),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The parts made without a parent become children of the bar when this layout takes them in,
    // so they are deleted with it.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 8, 8, 8);
    layout->setSpacing(8);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    layout->addWidget(text_, 1);
    action_->setObjectName(QStringLiteral("snackBarAction"));
    action_->setCursor(Qt::PointingHandCursor);
    action_->setFlat(true);
    layout->addWidget(action_);
    second_->setObjectName(QStringLiteral("snackBarSecondAction"));
    second_->setCursor(Qt::PointingHandCursor);
    second_->setFlat(true);
    layout->addWidget(second_);
    close_->setObjectName(QStringLiteral("snackBarClose"));
    close_->setAutoRaise(true);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setIconSize(QSize(16, 16));
    layout->addWidget(close_);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &SnackBarHost::dismiss);
    connect(action_, &QPushButton::clicked, this, [this] { runAction(onAction_); });
    connect(second_, &QPushButton::clicked, this, [this] { runAction(onSecondAction_); });
    connect(close_, &QToolButton::clicked, this, &SnackBarHost::dismiss);
    if (window) {
        window->installEventFilter(this);
        // Standing on the window, it would outlive the widget it is about.
        if (!window->isWindow()) connect(window, &QObject::destroyed, this, &QObject::deleteLater);
    }
    SpokenNotice::mark(this);
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this, &SnackBarHost::retranslate);
    hide();
    applyLook();
}

void SnackBarHost::showMessage(const SnackBarRequest& request) {
    // A window of the program above this one that dims it whole, or stands where the bar
    // goes, would hide it: it shows on that window.
    if (QWidget* top = windowOnTop(); top && window_ &&
        (top->geometry().contains(window_->window()->geometry()) || top->frameGeometry().intersects(barArea()))) {
        // The second host is kept for later messages and replaced only when a different window is
        // on top.
        if (!overDialog_ || overDialog_->parentWidget() != top) {
            if (overDialog_) overDialog_->deleteLater();
            overDialog_ = new SnackBarHost(top);
        }
        overDialog_->setDark(dark_);
        overDialog_->setMessageLocator(locateMessage_);
        overDialog_->showMessage(request);
        // Ends this bar's own message, so that the two hosts do not show side by side.
        dismiss();
        return;
    }
    // From here the new request takes over from a message still up: the old countdown stops, and
    // the old callbacks are overwritten without being run.
    timer_->stop();
    persistent_ = request.persistent;
    messageId_ = request.messageId;
    onAction_ = request.action ? request.action->onPressed : std::function<void()>();
    onSecondAction_ = request.secondAction ? request.secondAction->onPressed : std::function<void()>();
    texts_ = request;
    // The callbacks live on in onAction_ and onSecondAction_ alone. If texts_ kept its copies,
    // whatever they capture would still be held after dismiss.
    if (texts_.action) texts_.action->onPressed = {};
    if (texts_.secondAction) texts_.secondAction->onPressed = {};
    applyTexts();
    // A persistent message starts no countdown and stays until something dismisses or replaces it.
    // A duration of zero or less becomes 1 ms.
    if (!persistent_) timer_->start(qMax<int>(1, int(request.duration.count())));
    applyLook();
    if (overDialog_) overDialog_->dismiss();
    standOnWindow();
    // Any widget of the window that shows, hides, moves or resizes may put a field under
    // the bar.
    qApp->installEventFilter(this);
    SpokenNotice::say(this);
    place();
    raise();
}

// Makes the bar a child of the top-level window that holds window_ now, which may have changed
// since the last message. place() moves the bar in that window's coordinates, so this has to run
// before it.
void SnackBarHost::standOnWindow() {
    if (!window_) return;
    QWidget* own = window_->window();
    if (parentWidget() == own) return;
    // On the window itself, not inside the widget: the window's overlays (a dialog's shade,
    // the message menu) are drawn over everything inside it.
    const bool shown = !isHidden();
    // setParent hides the widget, so a bar that was up has to be shown again.
    setParent(own);
    own->installEventFilter(this);
    if (shown) show();
}

// Returns the window that stands above the bar's own, or null. The active window is tried first,
// then the active modal one, and both must pass the same checks.
QWidget* SnackBarHost::windowOnTop() const {
    if (!window_) return nullptr;
    QWidget* own = window_->window();
    // Only a window opened over this one (its dialogs, theirs, the call window) is above it.
    const auto over = [own](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p == own) return true;
        return false;
    };
    const auto ours = [&](QWidget* w) {
        if (!w || w == own || !w->isWindow() || !w->isVisible() || w->isMinimized()) return false;
        // Popups and tool tips are windows too, but a bar hosted on one would vanish with it.
        const Qt::WindowType type = w->windowType();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && over(w);
    };
    // The window the member works in is the one on top; a modal one is above its window
    // even while the program is not active.
    if (QWidget* active = QApplication::activeWindow(); ours(active)) return active;
    if (QWidget* modal = QApplication::activeModalWidget(); ours(modal)) return modal;
    return nullptr;
}

// Runs for a new message and again after a change of language, so it works from texts_ and the
// current translations and leaves the countdown and callbacks alone.
void SnackBarHost::applyTexts() {
    text_->setText(texts_.message);
    setAccessibleName(texts_.message);
    setAccessibleDescription(texts_.detail);
    setToolTip(texts_.detail);
    const QString label = texts_.action ? texts_.action->label : QString();
    // An absent action hides its button, and contentWidth then leaves it out of the bar's width.
    action_->setVisible(texts_.action.has_value());
    action_->setText(AppTranslations::forMnemonic(label));
    action_->setAccessibleName(label);
    const QString secondLabel = texts_.secondAction ? texts_.secondAction->label : QString();
    second_->setVisible(texts_.secondAction.has_value());
    second_->setText(AppTranslations::forMnemonic(secondLabel));
    second_->setAccessibleName(secondLabel);
    const QString closeText = AppTranslations::text(QStringLiteral("close"));
    close_->setToolTip(closeText);
    close_->setAccessibleName(closeText);
}

// Looks up again only what came with a key; a message or label given as plain text stays as it is.
// The new text may be longer or shorter, hence the new placement.
void SnackBarHost::retranslate() {
    if (isHidden()) return;
    if (!texts_.messageKey.isEmpty()) texts_.message = AppTranslations::text(texts_.messageKey, texts_.messageParams);
    for (std::optional<SnackBarAction>* action : {&texts_.action, &texts_.secondAction})
        if (*action && !(*action)->labelKey.isEmpty()) (*action)->label = AppTranslations::text((*action)->labelKey);
    applyTexts();
    place();
}

// Folds a burst of changes into one placement: the first call queues it for the event loop, and
// further calls return until it has run.
void SnackBarHost::placeSoon() {
    if (placePending_) return;
    placePending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before placing, so a change that happens during place() can queue another round.
        placePending_ = false;
        place();
    });
}

// The countdown, callbacks, message id and application filter are cleared even if the bar is
// already hidden, but dismissed() is emitted only when it was not.
void SnackBarHost::dismiss() {
    timer_->stop();
    onAction_ = {};
    onSecondAction_ = {};
    messageId_.clear();
    // Only the application-wide filter goes; those on window_ and its top-level window stay for
    // the next message.
    qApp->removeEventFilter(this);
    if (isHidden()) return;
    hide();
    Q_EMIT dismissed();
}

// The callback is taken out first, because dismiss clears the member it sits in. It runs last, so
// a new message it shows is not dismissed straight away. A second click finds it empty.
void SnackBarHost::runAction(std::function<void()>& action) {
    std::function<void()> run = std::exchange(action, {});
    dismiss();
    if (run) run();
}

void SnackBarHost::setDark(bool isDark) {
    if (dark_ == isDark) return;
    dark_ = isDark;
    applyLook();
}

QString SnackBarHost::message() const { return isShowing() ? text_->text() : QString(); }

// Gives -1 when no countdown runs, as for a persistent message or after dismiss.
int SnackBarHost::remainingMs() const { return timer_->isActive() ? timer_->remainingTime() : -1; }

void SnackBarHost::applyLook() {
    // The inverse of the page: a dark bar on the light look and a light one on the dark.
    const QColor text = dark_ ? AppNeutralColors::strongText(false) : QColor(Qt::white);
    const QColor accent = dark_ ? AppColors::brandPrimary() : AppColors::brandAccent();
    text_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(text.name()));
    const QString buttonLook = QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                              " font-weight: 700; padding: 6px 10px; min-height: 0px; font-size: 14px; }")
                                   .arg(accent.name());
    action_->setStyleSheet(buttonLook);
    second_->setStyleSheet(buttonLook);
    close_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    close_->setIcon(AppIcon::icon(AppIconGlyph::close, 16, text));
    update();
}

// The rectangle the bar is centred in, in the top-level window's coordinates. A valid area from
// locateArea_ is cut to window_; otherwise all of window_ counts. The caller must have made sure
// that window_ is not null.
QRect SnackBarHost::areaInWindow() const {
    QWidget* own = window_->window();
    const QRect given = locateArea_ ? locateArea_() : QRect();
    const QRect area = given.isValid() ? given.intersected(window_->rect()) : window_->rect();
    return QRect(window_->mapTo(own, area.topLeft()), area.size());
}

// The width at which the message fits on one line, together with the margins and the buttons in
// use. It asks isHidden, not isVisible, because children of a hidden bar are not visible even when
// they are in use.
int SnackBarHost::contentWidth() const {
    const QMargins margins = layout()->contentsMargins();
    int width = margins.left() + margins.right() + text_->fontMetrics().horizontalAdvance(text_->text()) + 2;
    for (QWidget* part : {static_cast<QWidget*>(action_), static_cast<QWidget*>(second_), static_cast<QWidget*>(close_)})
        if (!part->isHidden()) width += layout()->spacing() + part->sizeHint().width();
    return width;
}

// Keeps the width between 120 and the smaller of maxWidth and the area less 32. In an area 100
// wide the upper limit would be at most 68; it is raised to 120, so the bounds cannot cross, and
// the bar is then wider than the area.
int SnackBarHost::barWidth(int contentWidth, int areaWidth) {
    constexpr int least = 120;
    const int most = qMax(least, qMin(maxWidth, areaWidth - 32));
    return qBound(least, contentWidth, most);
}

// Where the bar would stand with no field to avoid, in global coordinates so that it can be
// compared with another window's frame. Nothing is moved.
QRect SnackBarHost::barArea() const {
    const QRect area = areaInWindow();
    const QSize size(barWidth(contentWidth(), area.width()), sizeHint().height());
    const QPoint at(area.x() + (area.width() - size.width()) / 2, area.y() + area.height() - size.height() - bottomMargin);
    return QRect(window_->window()->mapToGlobal(at), size);
}

void SnackBarHost::place() {
    if (!window_ || isHidden()) return;
    QWidget* own = window_->window();
    const QRect area = areaInWindow();
    // The width is fixed first, so that adjustSize can find the height of the wrapped text;
    // placement needs the final size.
    setFixedWidth(barWidth(contentWidth(), area.width()));
    adjustSize();
    // Every field the member may be typing in stays clear, so a click into it reaches it; so
    // does the message the snack tells about.
    QList<QRect> keepClear;
    for (QWidget* w : window_->findChildren<QWidget*>()) {
        const bool typing = (qobject_cast<QLineEdit*>(w) && !static_cast<QLineEdit*>(w)->isReadOnly()) ||
                            (qobject_cast<QPlainTextEdit*>(w) && !static_cast<QPlainTextEdit*>(w)->isReadOnly()) ||
                            (qobject_cast<QTextEdit*>(w) && !static_cast<QTextEdit*>(w)->isReadOnly());
        // A disabled field too: its hint says why it cannot be used. Controls that ask to be
        // left in sight (a story's reactions) are kept clear as well.
        const bool asked = w->property(keepClearProperty).toBool();
        // findChildren also reaches into dialogs parented below window_. Their fields lie in
        // another window, so the bar cannot cover them.
        if ((typing || asked) && w->isVisible() && w->window() == own)
            keepClear << QRect(w->mapTo(own, QPoint(0, 0)), w->size());
    }
    // locateMessage_ answers in global coordinates, hence the mapping. An invalid rectangle adds
    // nothing to keep clear.
    if (const QRect message = !messageId_.isEmpty() && locateMessage_ ? locateMessage_(messageId_) : QRect();
        message.isValid())
        keepClear << QRect(own->mapFromGlobal(message.topLeft()), message.size());
    move(placement(area, size(), keepClear));
}

QPoint SnackBarHost::placement(const QRect& area, QSize snack, const QList<QRect>& keepClear) {
    const int x = area.x() + (area.width() - snack.width()) / 2;
    int y = area.y() + area.height() - snack.height() - bottomMargin;
    constexpr int gap = 12;
    // Up, above each field it would cover, until nothing is covered; the top edge if that
    // leaves no room.
    for (int guard = 0; guard <= keepClear.size(); ++guard) {
        // A snack 40 high at y 500 meets a field whose top is 530, since the field counts from
        // 524. It moves to 530 - 12 - 40 = 478, ends at 517 and is clear in the next round.
        const QRect box(QPoint(x, y), snack);
        int top = y;
        for (const QRect& field : keepClear)
            if (box.intersects(field.adjusted(0, -gap / 2, 0, gap / 2))) top = std::min(top, field.top() - gap - snack.height());
        if (top == y) break;
        // The bar only moves up, so a field it has passed is not met again, and one round per
        // field plus a last check is enough.
        y = top;
    }
    return QPoint(x, std::max(area.y() + gap, y));
}

// Serves the top-level window, window_ and, while a message is up, the whole application. It only
// observes: every event goes on to the base class and from there to its receiver.
bool SnackBarHost::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (window_ && watched == window_->window() && (type == QEvent::ChildAdded || type == QEvent::ChildPolished) &&
        isShowing() && static_cast<QChildEvent*>(event)->child() != this) {
        // A new overlay raises itself once made: the bar goes above it after that.
        raise();
        QTimer::singleShot(0, this, [this] {
            if (isShowing()) raise();
        });
    }
    if (watched == window_) {
        // A change of window_ itself is followed at once, whereas changes of widgets inside it go
        // through placeSoon.
        if (type == QEvent::Resize || type == QEvent::LayoutRequest) place();
    } else if ((type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize) &&
               watched->isWidgetType() && isShowing() && window_) {
        auto* widget = static_cast<QWidget*>(watched);
        // The bar's own moves are not a change under it.
        if (!isAncestorOf(widget) && widget != this && window_->isAncestorOf(widget)) placeSoon();
    }
    return QWidget::eventFilter(watched, event);
}

void SnackBarHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor shadow(0, 0, 0, 40);
    painter.setBrush(shadow);
    // Starts 2 pixels lower than the bar, which in turn ends 2 pixels above the bottom edge, so a
    // thin strip of shadow shows beneath it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 2, 0, 0), 12, 12);
    painter.setBrush(dark_ ? AppNeutralColors::raisedSurface(false) : AppNeutralColors::strongText(false));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -2), 12, 12);
}
