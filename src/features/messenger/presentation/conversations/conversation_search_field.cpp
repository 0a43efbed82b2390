/*
 * Lays out and paints a rounded search box whose inner line edit has no frame, so the outer frame
 * draws the background, the border and the focus ring itself. Focus changes of the edit reach the
 * frame through an event filter that asks for a repaint. The key cap's visibility is worked out
 * again on each resize and each change of the hint. Painting reads the theme flag that setDark
 * stores while it restyles the children.
 */
#include "features/messenger/presentation/conversations/conversation_search_field.h"

#include "core/theme/bare_field_style.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "translations/app_translations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>

ConversationSearchField::ConversationSearchField(QWidget* parent)
    : QFrame(parent), edit_(new QLineEdit), keyCap_(new QLabel(keyCapText())), icon_(new QLabel) {
    setObjectName(QStringLiteral("conversationSearch"));
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    // Tight enough that the whole hint shows beside the key cap in a 1440 px window's list.
    layout->setContentsMargins(12, 0, 7, 0);
    layout->setSpacing(6);
    icon_->setFixedSize(18, 18);
    layout->addWidget(icon_);
    edit_->setObjectName(QStringLiteral("conversationSearchEdit"));
    edit_->setFrame(false);
    edit_->setClearButtonEnabled(false);
    layout->addWidget(edit_, 1);
    keyCap_->setObjectName(QStringLiteral("searchKeyCap"));
    keyCap_->setAlignment(Qt::AlignCenter);
    keyCap_->setFixedHeight(22);
    keyCap_->setAccessibleName(keyCapText());
    layout->addWidget(keyCap_);
    // What the key cap promises: the shortcut takes the member to the search from anywhere in
    // the window.
    auto* shortcut = new QShortcut(focusShortcut(), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &ConversationSearchField::takeFocus);
    // The edit holds the keyboard focus, not this frame, so without the filter the border would
    // keep its old look until something else repainted it.
    edit_->installEventFilter(this);
    // Comes after the layout and the children are in place, because setting the hint also measures
    // them to fit the key cap.
    retranslate();
    setDark(false);
}

void ConversationSearchField::takeFocus() {
    edit_->setFocus(Qt::ShortcutFocusReason);
    // With the old query selected, the next keystroke replaces it.
    edit_->selectAll();
}

QKeySequence ConversationSearchField::focusShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_K); }

QString ConversationSearchField::keyCapText() {
    // As this platform writes it ("Ctrl K" here, "⌘K" on a Mac), as a key cap shows keys.
    return focusShortcut().toString(QKeySequence::NativeText).replace(QLatin1Char('+'), QLatin1Char(' '));
}

// Call it again after a language change: a hint of another length can change whether the key cap
// fits.
void ConversationSearchField::retranslate() {
    const QString hint = AppTranslations::text(QStringLiteral("search_anything"));
    edit_->setPlaceholderText(hint);
    edit_->setAccessibleName(hint);
    fitKeyCap();
}

bool ConversationSearchField::showsKeyCap(int hintWidth, int room) {
    // Where even the whole width cannot hold the hint, the key cap goes too: the hint is cut less.
    return hintWidth <= room;
}

void ConversationSearchField::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitKeyCap();
}

// Takes the key cap's room off even while the cap is hidden, so the answer does not depend on the
// current visibility and cannot flip back and forth. A 300 px box with a 40 px key cap leaves 300
// - 12 - 7 - 18 - 6 - 46 - 8 = 203 px: a hint of 203 px keeps the cap, one of 204 px hides it.
void ConversationSearchField::fitKeyCap() {
    const auto* box = static_cast<QHBoxLayout*>(layout());
    if (!box) return;
    const QMargins margins = box->contentsMargins();
    const int keyCapRoom = keyCap_->sizeHint().width() + box->spacing();
    // The field's own text margins and the line edit's inner padding.
    constexpr int fieldChrome = 8;
    const int room = width() - margins.left() - margins.right() - icon_->width() - box->spacing() - keyCapRoom - fieldChrome;
    const int hint = edit_->fontMetrics().horizontalAdvance(edit_->placeholderText());
    keyCap_->setVisible(showsKeyCap(hint, room));
}

void ConversationSearchField::setDark(bool isDark) {
    dark_ = isDark;
    const QColor muted = AppNeutralColors::mutedText(isDark);
    const QColor strong = AppNeutralColors::strongText(isDark);
    edit_->setStyleSheet(BareFieldStyle{strong, AppColors::brandPrimary(), {}, 14}.styleSheet());
    QPalette p = edit_->palette();
    p.setColor(QPalette::PlaceholderText, muted);
    edit_->setPalette(p);
    keyCap_->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %2; border-radius: 7px;"
                                          " padding: 0px 5px; font-size: 10px; font-weight: 600; }")
                               .arg(muted.name(), AppNeutralColors::border(isDark).name()));
    // The pixmap has its colour baked in, so each theme change renders it again, at the screen's
    // pixel ratio to stay sharp.
    icon_->setPixmap(AppIcon::pixmap(AppIconGlyph::search, 18, muted, devicePixelRatioF()));
    update();
}

bool ConversationSearchField::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it goes on to the base class, and the edit still handles its own
    // focus.
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QFrame::eventFilter(watched, event);
}

void ConversationSearchField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = edit_->hasFocus();
    painter.setPen(QPen(focused ? AppColors::brandPrimary() : AppNeutralColors::border(dark_), focused ? 1.4 : 1));
    painter.setBrush(AppNeutralColors::raisedSurface(dark_));
    // The inset of 0.7 is half the thickest pen (1.4), which keeps the focused border from being
    // clipped at the widget's edge. The radius of 22 is half the fixed height of 44, so the ends
    // are half circles.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7), 22, 22);
}
