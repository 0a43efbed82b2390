/*
 * Builds the message menu as a child widget covering the window, lets the user pick a reaction or
 * an action, and reports the answer. The constructor does everything up front: it fills the card
 * from the props, sizes and places it, shows the overlay and moves the keyboard in. Buttons, a
 * press outside the card and Escape all lead to choose(), which returns focus, emits the result
 * and closes. An event filter on the window keeps the overlay and the card fitted when the window
 * is resized. The overlay deletes itself on closing, so its creator must not hold a plain pointer
 * beyond that.
 */
#include "features/messenger/presentation/message_menu/message_menu_overlay.h"

#include "core/theme/plain_tool_tip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/accessible_role.h"
#include "core/theme/app_colors.h"
#include "features/messenger/presentation/message_menu/message_menu_rules.h"
#include "features/messenger/presentation/shared/focus_return.h"
#include "features/messenger/presentation/shared/reaction_icon.h"
#include "features/messenger/presentation/shared/reading_order_focus.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

namespace {

// A plain QWidget has no rounded background of its own; the card paints one, and the dimmed
// overlay shows through at its corners.
class MenuCard : public QWidget {
public:
    explicit MenuCard(bool dark, QWidget* parent)
        : QWidget(parent), dark_(dark)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(dark_ ? QColor(0xFF23253E) : QColor(Qt::white));
        p.drawRoundedRect(rect(), 24, 24);
    }

private:
    bool dark_;
};

// Writes a colour for a style sheet with the opacity as a fraction, for instance
// "rgba(10,20,30,0.12)". The colour's own alpha is dropped.
QString rgba(QColor c, double opacity)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(opacity);
}

}  // namespace

// The card reads props_, not the moved-from argument, so props_ has to stay declared before card_
// in the class.
MessageMenuOverlay::MessageMenuOverlay(MessageMenuProps props, QWidget* window)
    : QWidget(window), props_(std::move(props)), card_(new MenuCard(props_.isDark, this))
{
    setObjectName(QStringLiteral("messageMenu"));
    setAccessibleName(AppTranslations::text(QStringLiteral("message_actions")));
    AccessibleRole::set(this, QAccessible::Dialog);
    setAttribute(Qt::WA_DeleteOnClose);
    // Lets the overlay itself hold the focus when no control can take it, so that Escape still
    // reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    const QColor primary = AppColors::messengerAccentFor(props_.isDark);
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 14);
    shadow->setColor(QColor(0, 0, 0, int(0.14 * 255)));
    card_->setGraphicsEffect(shadow);
    // With the width fixed, place() lets only the height follow the contents.
    card_->setFixedWidth(MessageMenuRules::cardWidthFor(int(props_.reactionTypes.size())));

    auto* column = new QVBoxLayout(card_);
    const int inset = MessageMenuRules::cardInset;
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(10);
    if (!props_.reactionTypes.isEmpty()) {
        auto* rows = new QVBoxLayout;
        rows->setSpacing(MessageMenuRules::reactionSpacing);
        QHBoxLayout* row = nullptr;
        int inRow = 0;
        for (const ChatReactionType& type : props_.reactionTypes) {
            // Starts a row for the first reaction and again each time the current one is full. The
            // leading stretch pairs with the trailing one added after the loop.
            if (!row || inRow == MessageMenuRules::reactionsPerRow) {
                row = new QHBoxLayout;
                row->setSpacing(MessageMenuRules::reactionSpacing);
                row->addStretch();
                rows->addLayout(row);
                inRow = 0;
            }
            auto* option = new QToolButton;
            const bool selected = type.key() == props_.currentReactionKey;
            option->setObjectName(QStringLiteral("messageMenuReaction"));
            if (ReactionIcon::pictureUrl(type).isEmpty()) {
                option->setText(MessengerViewHelpers::reactionEmoji(type.key()));
            } else {
                // The site's picture, with the emoji in its place until it is here.
                auto* icon = new ReactionIcon(type, 28, {}, option);
                icon->move(10, 10);
            }
            const QString tip = MessengerViewHelpers::reactionName(type.key(), type.title());
            option->setToolTip(PlainToolTip::of(tip));
            option->setAccessibleName(tip);
            option->setCheckable(true);
            // The checked state also decides where the keyboard starts, at the end of the
            // constructor.
            option->setChecked(selected);
            AccessibleRole::setChoice(option, AccessibleRole::Choice::radio);
            option->setFixedSize(MessageMenuRules::reactionOptionSize, MessageMenuRules::reactionOptionSize);
            // The keyboard's option carries a ring.
            option->setStyleSheet(QStringLiteral("QToolButton { font-size: 24px; border-radius: 24px; border: 1px solid %1;"
                                                 " background: %2; } QToolButton:hover { background: %3; }"
                                                 " QToolButton:focus { border: 2px solid %4; }")
                                      .arg(selected ? rgba(primary, 0.35) : QStringLiteral("transparent"),
                                           selected ? rgba(primary, 0.12) : QStringLiteral("transparent"),
                                           rgba(primary, 0.08), primary.name()));
            // The handler needs its own copy of the key, because `type` is a reference that ends
            // with the loop pass.
            const QString key = type.key();
            connect(option, &QToolButton::clicked, this,
                    [this, key] { choose(MessageMenuResult{MessageMenuResult::Action::react, key}); });
            row->insertWidget(row->count(), option);
            ++inRow;
        }
        // Closes each row with a stretch so that a short last row is centred. This waits until the
        // rows are filled, since options are appended at the end and would land after it. The cast
        // holds because only QHBoxLayouts were added to `rows`.
        for (int i = 0; i < rows->count(); ++i)
            static_cast<QHBoxLayout*>(rows->itemAt(i)->layout())->addStretch();
        column->addLayout(rows);
    }
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    // Captures by reference because it is called only within the constructor. The click handler
    // outlives it and therefore takes `this` and the action by value.
    auto addAction = [&](const QString& glyph, const QString& label, QColor colour, MessageMenuResult::Action action) {
        auto* button = new QToolButton;
        button->setText(glyph + QStringLiteral("  ") + label);
        // The label alone is the spoken name, so a screen reader doesn't read out the glyph.
        button->setAccessibleName(label);
        button->setObjectName(QStringLiteral("messageMenuAction"));
        // The transparent 2-pixel border reserves the room of the focus border, so the button
        // doesn't change size when focused.
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: 2px solid transparent;"
                                             " border-radius: 15px; padding: 6px 10px; font-size: 12px; font-weight: 700; }"
                                             " QToolButton:focus { border-color: %1; }")
                                  .arg(colour.name(), rgba(colour, 0.12)));
        connect(button, &QToolButton::clicked, this, [this, action] { choose(MessageMenuResult{action, {}}); });
        actions->addWidget(button);
    };
    if (props_.hasVoiceNote)
        addAction(props_.voiceNotePlaying ? QStringLiteral("\u23F8") : QStringLiteral("\u25B6"),
                  AppTranslations::text(props_.voiceNotePlaying ? QStringLiteral("pause_voice_note")
                                                                : QStringLiteral("play_voice_note")),
                  primary, MessageMenuResult::Action::playVoiceNote);
    if (props_.hasPhoto)
        addAction(QStringLiteral("\u26F6"), AppTranslations::text(QStringLiteral("open_photo")), primary,
                  MessageMenuResult::Action::openPhoto);
    addAction(QStringLiteral("\u2398"), AppTranslations::text(QStringLiteral("copy")), primary,
              MessageMenuResult::Action::copy);
    if (props_.canEdit)
        addAction(QStringLiteral("\u270E"), AppTranslations::text(QStringLiteral("edit")), primary,
                  MessageMenuResult::Action::edit);
    if (props_.canDelete)
        addAction(QStringLiteral("\U0001F5D1"), AppTranslations::text(QStringLiteral("delete")), QColor(0xFFE05454),
                  MessageMenuResult::Action::remove);
    actions->addStretch();
    column->addLayout(actions);

    // A child gets no event when its window is resized, so the window is watched instead. The
    // geometry is set before place(), which measures against the overlay's own size.
    window->installEventFilter(this);
    setGeometry(window->rect());
    place();
    show();
    raise();
    // Must be read before the focus moves below; afterwards it would name a control of the menu.
    // The QPointer turns null if that widget is destroyed while the menu is open.
    opener_ = QApplication::focusWidget();
    // The keyboard starts on a control drawn as focused (the chosen reaction, else the first),
    // inside a menu a screen reader announces as such.
    QWidget* start = nullptr;
    // The first stop is taken provisionally and a checked button replaces it: with A, B (checked)
    // and C, start goes from A to B and stays there.
    for (QWidget* stop : ReadingOrderFocus::stops(this))
        if (auto* button = qobject_cast<QAbstractButton*>(stop); !start || (button && button->isChecked()))
            start = stop;
    if (start) start->setFocus(Qt::OtherFocusReason);
    else setFocus();
}

void MessageMenuOverlay::place()
{
    // The card's size must be settled first, because the placement below is worked out from it.
    // Without given bounds, a 1000 by 700 window with a top inset of 60 leaves (0, 60) sized 1000
    // by 640. Given bounds are cut to the overlay.
    card_->adjustSize();
    const QRect bounds = props_.bounds.isEmpty() ? QRect(0, props_.topInset, width(), height() - props_.topInset)
                                                 : props_.bounds.intersected(rect());
    const QPoint topLeft = MessageMenuRules::placeClearOf(props_.anchorRect, props_.messageRect, card_->size(), bounds,
                                                          layoutDirection());
    card_->move(topLeft);
}

void MessageMenuOverlay::choose(std::optional<MessageMenuResult> result)
{
    if (done_)
        return;
    // Set before the signal goes out, so a slot that leads back here can't produce a second
    // answer. Slots must not delete the overlay directly, since close() still runs after them.
    done_ = true;
    // The keyboard goes back where it was, before the choice may move it on (an edit takes it
    // to the composer).
    FocusReturn::to(opener_);
    Q_EMIT finished(std::move(result));
    close();
}

void MessageMenuOverlay::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, int(0.08 * 255)));
}

void MessageMenuOverlay::mousePressEvent(QMouseEvent* event)
{
    // Presses on the card's bare background are passed up to the overlay by Qt, so the position
    // has to be tested or they would dismiss the menu.
    if (!card_->geometry().contains(event->position().toPoint()))
        choose(std::nullopt);
}

void MessageMenuOverlay::keyPressEvent(QKeyEvent* event)
{
    // Buttons ignore an Escape they have no use for, and it then arrives here from whichever
    // control has the focus.
    if (event->key() == Qt::Key_Escape)
        choose(std::nullopt);
    else
        QWidget::keyPressEvent(event);
}

// Tab goes round the menu's own controls while it is open, as in any menu.
bool MessageMenuOverlay::focusNextPrevChild(bool next)
{
    return ReadingOrderFocus::move(this, next);
}

bool MessageMenuOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The overlay is resized before the card is placed again, as place() reads the new size.
        // The event is not consumed, so the window still handles its own resize.
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}
