#include "features/messenger/presentation/conversations/message_text_viewer.h"

#include "features/messenger/presentation/shared/messenger_view_helpers.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MessageTextViewer::MessageTextViewer(const QString& text, QWidget* window)
    : QDialog(window), field_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("messageTextViewer"));
    setWindowTitle(QStringLiteral("Message"));
    setAccessibleName(QStringLiteral("Message"));
    field_->setObjectName(QStringLiteral("messageFullText"));
    field_->setAccessibleName(QStringLiteral("Message text"));
    field_->setReadOnly(true);
    field_->setTabChangesFocus(true);
    field_->setPlainText(MessengerViewHelpers::plainTextFromHtml(text));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(field_, 1);
    column->addWidget(buttons);
    resize(window ? window->size() * 0.7 : QSize(640, 480));
}
