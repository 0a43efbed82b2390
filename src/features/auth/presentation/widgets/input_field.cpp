/*
 * Builds a form field from an editor inside a frame and a message label under it. validate()
 * stores the validator's translation key, from which the message, the frame's failed state and the
 * accessible description follow; keeping the key rather than the text lets retranslate() put a
 * standing message into a new language. A refusal is separate and reaches only the accessible
 * description. Enter either emits submitted() or moves on to the next editor.
 */
#include "features/auth/presentation/widgets/input_field.h"

#include "core/theme/app_icon.h"
#include "core/theme/bare_field_style.h"
#include "core/theme/spoken_notice.h"
#include "features/auth/presentation/widgets/input_frame.h"
#include "translations/app_translations.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

InputField::InputField(AppIconGlyph glyph, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit), message_(new QLabel(this)) {
    // The editor was created without a parent; the frame makes it its child.
    frame_ = new InputFrame(glyph, edit_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(frame_);
    message_->setObjectName(QStringLiteral("fieldError"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setContentsMargins(12, 0, 12, 0);
    QFont small = message_->font();
    small.setPixelSize(13);
    small.setWeight(QFont::DemiBold);
    message_->setFont(small);
    message_->hide();
    SpokenNotice::mark(message_);
    layout->addWidget(message_);
    edit_->setFrame(false);
    QFont editFont = edit_->font();
    editFont.setPixelSize(15);
    edit_->setFont(editFont);
    connect(edit_, &QLineEdit::returnPressed, this, &InputField::onReturn);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString InputField::text() const { return edit_->text(); }

void InputField::setHintKey(const QString& key) {
    hintKey_ = key;
    retranslate();
}

void InputField::setLabelKey(const QString& key) {
    labelKey_ = key;
    retranslate();
}

void InputField::setKeyboard(Keyboard keyboard) {
    switch (keyboard) {
    case Keyboard::text: edit_->setInputMethodHints(Qt::ImhNone); break;
    case Keyboard::email: edit_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase); break;
    case Keyboard::number: edit_->setInputMethodHints(Qt::ImhDigitsOnly); break;
    case Keyboard::phone: edit_->setInputMethodHints(Qt::ImhDialableCharactersOnly); break;
    }
}

void InputField::setObscured(bool obscured) {
    edit_->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // The icon and its tip are derived from the echo mode, so they have to follow each change of
    // it.
    updateToggle();
}

bool InputField::isObscured() const { return edit_->echoMode() == QLineEdit::Password; }

void InputField::enableVisibilityToggle() {
    // A second call would otherwise add another button and connect it as well.
    if (toggle_) return;
    toggle_ = new QToolButton;
    toggle_->setObjectName(QStringLiteral("visibilityToggle"));
    toggle_->setAutoRaise(true);
    toggle_->setCursor(Qt::PointingHandCursor);
    // Takes focus by Tab but not by click, so pressing it with the mouse leaves the cursor in the
    // editor.
    toggle_->setFocusPolicy(Qt::TabFocus);
    toggle_->setIconSize(QSize(20, 20));
    toggle_->setFixedSize(26, 22);
    frame_->setTrailing(toggle_);
    // A press only asks; the echo mode and the icon change when setObscured() is called.
    connect(toggle_, &QToolButton::clicked, this, &InputField::toggleRequested);
    updateToggle();
}

void InputField::updateToggle() {
    if (!toggle_) return;
    const bool hidden = isObscured();
    // The glyph shows what a press does: reveal while hidden, hide while shown.
    toggle_->setIcon(AppIcon::icon(hidden ? AppIconGlyph::eye : AppIconGlyph::eyeOff, 20,
                                   look_.mutedText.isValid() ? look_.mutedText : QColor(Qt::gray)));
    const QString tip = AppTranslations::text(hidden ? QStringLiteral("show_password") : QStringLiteral("hide_password"));
    toggle_->setToolTip(tip);
    toggle_->setAccessibleName(tip);
}

bool InputField::validate() {
    // Without a validator any text passes.
    messageKey_ = validator_ ? validator_(edit_->text()) : std::nullopt;
    // A new check ends an earlier refusal. It has to go before describe(), which would otherwise
    // still read it out for a text that now passes.
    refusal_.clear();
    message_->setText(messageText());
    frame_->setFailed(messageKey_.has_value());
    describe();
    if (messageKey_) SpokenNotice::say(message_);
    else message_->hide();
    return !messageKey_;
}

void InputField::setRefused(const QString& message) {
    // Leaves messageKey_ and the frame alone, so isFailed() does not change. While a failed check
    // stands, describe() gives its message instead of the refusal.
    refusal_ = message;
    describe();
}

QString InputField::messageText() const { return messageKey_ ? AppTranslations::text(*messageKey_) : QString(); }

void InputField::retranslate() {
    edit_->setPlaceholderText(hintKey_.isEmpty() ? QString() : AppTranslations::text(hintKey_));
    // Named like its visible label; the hint, when it says something else, describes it.
    const QString label = labelKey_.isEmpty() ? edit_->placeholderText() : AppTranslations::text(labelKey_);
    // Set before describe(), which compares this name with the placeholder so that the same words
    // are not read twice.
    edit_->setAccessibleName(label);
    message_->setText(messageText());
    describe();
    updateToggle();
}

void InputField::describe() {
    // A failed field says why when the reader comes to it; else its hint, when it says more
    // than the name.
    const QString hint = edit_->placeholderText() == edit_->accessibleName() ? QString() : edit_->placeholderText();
    const QString why = messageKey_ ? messageText() : refusal_;
    edit_->setAccessibleDescription(why.isEmpty() ? hint : why);
}

void InputField::applyLook(const LoginLook& look) {
    look_ = look;
    frame_->applyLook(look);
    edit_->setStyleSheet(BareFieldStyle{look.strongText, look.primary}.styleSheet());
    // The placeholder has a palette role of its own, so it can be muted while typed text stays
    // strong.
    QPalette p = edit_->palette();
    p.setColor(QPalette::PlaceholderText, look.mutedText);
    p.setColor(QPalette::Text, look.strongText);
    edit_->setPalette(p);
    message_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(look.error.name()));
    // The keyboard's stop carries a ring.
    if (toggle_)
        toggle_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 6px; }"
                                              " QToolButton:focus { border: 2px solid %1; }")
                                   .arg(look.primary.name()));
    // The icon's colour is fixed when the icon is made, so a new look needs a new icon.
    updateToggle();
}

void InputField::onReturn() {
    if (action_ == Action::done) {
        Q_EMIT submitted();
        return;
    }
    focusNextField();
}

void InputField::focusNextField() {
    // The next visible editor in the tab order, skipping the buttons between fields.
    QWidget* candidate = edit_->nextInFocusChain();
    // The focus chain is a ring, so the walk ends on coming back to this editor. If no other
    // visible, enabled editor turns up on the way, focus stays where it is.
    while (candidate && candidate != edit_) {
        const bool editor = qobject_cast<QLineEdit*>(candidate) || qobject_cast<QComboBox*>(candidate);
        if (editor && candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
        candidate = candidate->nextInFocusChain();
    }
}
