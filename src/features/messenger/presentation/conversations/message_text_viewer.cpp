/*
 * Shows a message's whole text in a dialog with a read-only field and a Close button. The
 * constructor does all the work: it fills the field once, so a later change to the message does
 * not reach an open viewer.
 */
#include "features/messenger/presentation/conversations/message_text_viewer.h"

#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MessageTextViewer::MessageTextViewer(const QString& text, QWidget* window)
    : QDialog(window), field_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("messageTextViewer"));
    setWindowTitle(AppTranslations::text(QStringLiteral("message")));
    setAccessibleName(windowTitle());
    field_->setObjectName(QStringLiteral("messageFullText"));
    field_->setAccessibleName(AppTranslations::text(QStringLiteral("message_text")));
    field_->setReadOnly(true);
    field_->setTabChangesFocus(true);
    field_->setPlainText(MessengerViewHelpers::plainTextFromHtml(text));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setText(AppTranslations::text(QStringLiteral("close")));
    close->setAccessibleName(close->text());
    // Close has the reject role in a button box, so pressing it arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(field_, 1);
    column->addWidget(buttons);
    // Seven tenths of the window each way, so 1000 by 800 gives 700 by 560; without a window a
    // fixed size is used.
    resize(window ? window->size() * 0.7 : QSize(640, 480));
}
