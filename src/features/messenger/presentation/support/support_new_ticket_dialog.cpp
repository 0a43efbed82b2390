/*
 * Builds a modal form, checks it when Create is pressed and hands a valid draft to whoever opened
 * it. The dialog creates nothing itself: tryCreate stores the draft and emits createRequested, and
 * the receiver then drives the dialog through setBusy and showFailure. The busy flag ties these
 * together, since it blocks both a second request and closing. Colours and icons are fixed at
 * construction from the dark argument.
 */
#include "features/messenger/presentation/support/support_new_ticket_dialog.h"

#include "core/theme/app_icon.h"
#include "features/messenger/presentation/support/support_busy_button.h"
#include "features/messenger/presentation/support/support_look.h"
#include "features/messenger/presentation/support/support_text.h"
#include "translations/app_translations.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QEvent>
#include <QVBoxLayout>

namespace {

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setWeight(QFont::DemiBold);
    label->setFont(bold);
    return label;
}

// Moves a field's icon with the field.
class IconPlacer : public QObject {
public:
    // The glyph owns the placer and the field owns the glyph, so all three go together and the
    // stored pointers stay valid as long as the filter runs.
    IconPlacer(QWidget* field, QLabel* glyph) : QObject(glyph), field_(field), glyph_(glyph) {
        field->installEventFilter(this);
        place();
    }
    void place() {
        // With an 18 pixel icon the limit is 54: a field 40 high centres it at (40 - 18) / 2 = 11,
        // and a taller one puts it at 10 + 1 = 11. In right-to-left the same inset is measured
        // from the right edge.
        const bool rtl = field_->layoutDirection() == Qt::RightToLeft;
        // A one-line field centres it; a taller one keeps it by the first line.
        const int top = field_->height() < 3 * glyph_->height() ? (field_->height() - glyph_->height()) / 2 : inset + 1;
        glyph_->move(rtl ? field_->width() - inset - glyph_->width() : inset, top);
    }
    static constexpr int inset = 10;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange) place();
        // The filter only watches; returning true would keep the field from seeing its own resize.
        return false;
    }

private:
    QWidget* field_;
    QLabel* glyph_;
};

// A field's icon sits at its start, drawn only: a reader meets the field by its label.
void leadWithIcon(QWidget* field, const QPixmap& icon) {
    auto* glyph = new QLabel(field);
    glyph->setObjectName(QStringLiteral("fieldIcon"));
    glyph->setPixmap(icon);
    // A click on the icon reaches the field beneath it and puts the cursor there.
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    glyph->setFixedSize(18, 18);
    new IconPlacer(field, glyph);
    // A QPlainTextEdit draws its text in a viewport child, which would cover the glyph if it were
    // above it.
    glyph->raise();
}

QLabel* errorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("supportRole", QStringLiteral("error"));
    label->setWordWrap(true);
    // A hidden label takes no room in the layout, so the form grows only when there is an error to
    // show.
    label->hide();
    return label;
}

}  // namespace

SupportNewTicketDialog::SupportNewTicketDialog(bool dark, QWidget* parent) : RoundedCardDialog(18, dark, parent) {
    setObjectName(QStringLiteral("supportNewTicketDialog"));
    setModal(true);
    setWindowTitle(supportText("new_support_ticket"));
    setAccessibleName(supportText("new_support_ticket"));
    // The icon covers 10 to 28 pixels from the field's edge, so a start padding of 34 keeps the
    // text clear of it. The added rule names the fields by id, which makes it stronger than the
    // shared padding of 8 and 10. If the inset or the icon size changes, change the 34 too.
    const SupportLook look = SupportLook::forDark(dark);
    // The message's text starts after its icon (at the end of the line in right-to-left).
    setStyleSheet(look.styleSheet() +
                  QStringLiteral("SupportNewTicketDialog QPlainTextEdit#ticketMessageField,"
                                 " SupportNewTicketDialog QLineEdit#ticketSubjectField { padding-%1: 34px; }")
                      .arg(layoutDirection() == Qt::RightToLeft ? QStringLiteral("right") : QStringLiteral("left")));
    const qreal ratio = devicePixelRatioF();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(8);
    auto* title = new QLabel(supportText("new_support_ticket"), this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addSpacing(8);

    QLabel* subjectLabel = fieldLabel(supportText("subject"), this);
    layout->addWidget(subjectLabel);
    subject_ = new QLineEdit(this);
    subject_->setObjectName(QStringLiteral("ticketSubjectField"));
    leadWithIcon(subject_, AppIcon::pixmap(AppIconGlyph::ticket, 18, look.accent, ratio));
    subject_->setAccessibleName(supportText("subject"));
    subject_->setFixedWidth(contentWidth);
    subjectLabel->setBuddy(subject_);
    layout->addWidget(subject_);
    subjectError_ = errorLabel(this);
    layout->addWidget(subjectError_);
    layout->addSpacing(6);

    QLabel* messageLabel = fieldLabel(supportText("message"), this);
    layout->addWidget(messageLabel);
    message_ = new QPlainTextEdit(this);
    message_->setObjectName(QStringLiteral("ticketMessageField"));
    leadWithIcon(message_, AppIcon::pixmap(AppIconGlyph::replies, 18, look.accent, ratio));
    message_->setAccessibleName(supportText("message"));
    // Tab leaves the field instead of typing a tab character, so the keyboard can reach the
    // buttons.
    message_->setTabChangesFocus(true);
    message_->setFixedWidth(contentWidth);
    const int line = message_->fontMetrics().lineSpacing();
    // Adds up what surrounds the lines: 16 for the sheet's padding, 2 for its border and the
    // document margin twice. With a margin of 4 and lines of 17, the field is at least 85 + 26 =
    // 111 high and at most 136 + 26 = 162.
    const int chrome = 2 * 8 + 2 + int(message_->document()->documentMargin() * 2);
    message_->setMinimumHeight(5 * line + chrome);
    message_->setMaximumHeight(8 * line + chrome);
    messageLabel->setBuddy(message_);
    layout->addWidget(message_);
    messageError_ = errorLabel(this);
    layout->addWidget(messageError_);
    failure_ = errorLabel(this);
    failure_->setObjectName(QStringLiteral("ticketCreateFailure"));
    layout->addWidget(failure_);
    layout->addSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(AppTranslations::forMnemonic(supportText("cancel")), this);
    cancel_->setObjectName(QStringLiteral("ticketCancel"));
    cancel_->setProperty("supportRole", QStringLiteral("text"));
    cancel_->setAccessibleName(supportText("cancel"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would take over the Enter key
    // from Create.
    cancel_->setAutoDefault(false);
    buttons->addWidget(cancel_);
    create_ = new SupportBusyButton(AppIconGlyph::plus, QStringLiteral("primary"), this);
    create_->setText(AppTranslations::forMnemonic(supportText("create")));
    create_->setInk(Qt::white, Qt::white);
    create_->setObjectName(QStringLiteral("ticketCreate"));
    create_->setProperty("supportRole", QStringLiteral("primary"));
    create_->setAccessibleName(supportText("create"));
    create_->setDefault(true);
    buttons->addWidget(create_);
    layout->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(create_, &QPushButton::clicked, this, [this] {
        if (!busy_) tryCreate();
    });
    setTabOrder(subject_, message_);
    setTabOrder(message_, cancel_);
    setTabOrder(cancel_, create_);
    subject_->setFocus();
}

// Both fields are checked on each press, so their messages appear or clear together. When both
// fail, focus goes to the subject, the first one to correct.
void SupportNewTicketDialog::tryCreate() {
    const SupportTicketDraft::Check check = SupportTicketDraft::check(subject_->text(), message_->toPlainText());
    subjectError_->setText(check.subjectError ? AppTranslations::text(*check.subjectError) : QString());
    subjectError_->setVisible(check.subjectError.has_value());
    messageError_->setText(check.messageError ? AppTranslations::text(*check.messageError) : QString());
    messageError_->setVisible(check.messageError.has_value());
    if (!check.passed()) {
        if (check.subjectError) subject_->setFocus();
        else message_->setFocus();
        return;
    }
    // Stored before the signal, so draft() already matches the signal's argument when a receiver
    // runs. An earlier failure message stays until the fields pass.
    draft_ = SupportTicketDraft{subject_->text().trimmed(), message_->toPlainText().trimmed()};
    failure_->hide();
    Q_EMIT createRequested(draft_);
}

// Defined here because the header only declares SupportBusyButton, and turning it into a
// QPushButton pointer needs the full class.
QPushButton* SupportNewTicketDialog::createButton() const { return create_; }

// The fields become read-only and not disabled, so their text can still be selected. Nothing in
// the dialog ends the busy state by itself: the opener must pass false before the member can edit
// or try again.
void SupportNewTicketDialog::setBusy(bool busy) {
    busy_ = busy;
    subject_->setReadOnly(busy);
    message_->setReadOnly(busy);
    cancel_->setEnabled(!busy);
    create_->setEnabled(!busy);
    create_->setBusy(busy);
}

// An empty text hides the label. The busy state is left as it is, so after a failure the opener
// must also call setBusy(false).
void SupportNewTicketDialog::showFailure(const QString& text) {
    failure_->setText(text);
    failure_->setVisible(!text.isEmpty());
}

// QDialog sends Escape and the window's close button through here as well as Cancel, so this one
// check covers them all.
void SupportNewTicketDialog::reject() {
    // A creation under way is answered in the dialog, not lost behind it.
    if (!busy_) RoundedCardDialog::reject();
}
