#include "features/messenger/presentation/conversations/conversation_page.h"

#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/section_placeholder.h"
#include "translations/app_translations.h"

ConversationPage::ConversationPage(QWidget* parent)
    : PlaceholderPanel(QStringLiteral("conversationPage"), parent),
      back_(new MessengerActionIcon({AppIconGlyph::arrowBack, false, true, QString(), false}, placeholder())),
      info_(new MessengerActionIcon({AppIconGlyph::info, false, true, QString(), false}, placeholder())) {
    back_->setObjectName(QStringLiteral("backToChats"));
    info_->setObjectName(QStringLiteral("openContactInfo"));
    connect(back_, &MessengerActionIcon::tapped, this, &ConversationPage::backRequested);
    connect(info_, &MessengerActionIcon::tapped, this, &ConversationPage::openContactInfoRequested);
    refresh();
}

void ConversationPage::setProps(const ConversationPageProps& props) {
    props_ = props;
    refresh();
}

void ConversationPage::focusComposer() {}

void ConversationPage::clearComposerFocus() {}

void ConversationPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int edge = width() - 16 - MessengerActionIcon::side;
    back_->move(rtl ? edge : 16, 16);
    info_->move(rtl ? 16 : edge, 16);
}

void ConversationPage::refresh() {
    const auto text = [](const char* key) { return AppTranslations::text(QString::fromLatin1(key)); };
    back_->setValues({AppIconGlyph::arrowBack, props_.isDark, true, text("back_to_chats"), false});
    back_->setVisible(props_.showBackButton);
    info_->setValues({AppIconGlyph::info, props_.isDark, true, text("contact_info"), false});
    info_->setVisible(props_.conversation.has_value());
    if (props_.conversation) {
        placeholder()->setMessage(props_.conversation->name(), text("chats"), props_.isDark);
    } else if (!props_.isLoading && !ChatJsonReader::isBlank(props_.errorMessage)) {
        placeholder()->setMessage(QStringLiteral("Unable to load workspace"),
                                 ChatJsonReader::trimmed(*props_.errorMessage), props_.isDark);
    } else {
        placeholder()->setMessage(text("no_conversation_selected"), text("workspace_no_conversation_subtitle"),
                                 props_.isDark);
    }
}
