/*
 * Holds a chat message as a handle to a constant, shared set of fields. A message is made from a
 * filled Fields, by fromJson or by copyWith, and is not altered afterwards; a change means a new
 * set and a new handle assigned over the old one. Accessors read straight through the pointer
 * without a check, so the constructors, moves and assignments together keep it from ever being
 * null. Comparison tries the pointer first and looks at the contents only when that fails.
 */
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/chat/chat_file_attachment.h"
#include "core/chat/chat_reaction_counts.h"
#include "core/chat/chat_story_action.h"
#include "core/json.h"
#include "core/shared_optional.h"

// One message of an open conversation. Copies share one immutable set of fields, so lists of
// thousands of messages copy and compare unchanged messages by a pointer.
class ChatMessage {
public:
    // Equality goes through the members in this order, so two messages with different ids are told
    // apart at the first one. A field added here takes part in equality by itself, but fromJson
    // has to be given it separately.
    struct Fields {
        QString id{};
        QString conversationId{};
        QString userId{};
        QString userName{};
        // Put together from the first and last name when the reply has no full name.
        QString userFullname{};
        QString userPicture{};
        // The normalised text, possibly cut for length, and not the raw text of the reply.
        QString message{};
        // May be present but empty when the reply held an empty text; hasImage treats that like
        // none, so ask it rather than testing the optional. The video, voice note and sticker have
        // such methods too.
        std::optional<QString> image{};
        std::optional<QString> video{};
        std::optional<QString> voiceNote{};
        std::optional<QString> sticker{};
        std::optional<QString> stickerPreview{};
        std::optional<QString> stickerTitle{};
        QString messageType{};
        SharedOptional<ChatStoryAction> storyAction{};
        std::optional<qint64> storyId{};
        std::optional<qint64> storyMediaId{};
        std::optional<QString> storyReaction{};
        SharedOptional<ChatFileAttachment> fileAttachment{};
        QString time{};
        QString timeAgo{};
        ChatReactionCounts reactions{};
        // Read from its own key and not summed from reactions. Code that changes the reactions
        // through copyWith has to pass the new total and its formatted text as well, or they keep
        // their old values.
        qint64 reactionsTotalCount = 0;
        QString reactionsTotalCountFormatted{};
        bool iReact = false;
        std::optional<QString> iReaction{};
        bool isEdited = false;

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        // Only these can differ in a changed copy. The id, the sender, the media and the story
        // values carry over from the message copied.
        std::optional<QString> conversationId{};
        std::optional<QString> message{};
        std::optional<ChatReactionCounts> reactions{};
        std::optional<qint64> reactionsTotalCount{};
        std::optional<QString> reactionsTotalCountFormatted{};
        std::optional<bool> iReact{};
        std::optional<QString> iReaction{};
        std::optional<bool> isEdited{};
    };

    ChatMessage();
    // Takes the fields by value, so a caller that moves them in pays for no copy of the texts.
    explicit ChatMessage(Fields fields);
    // A moved-from message still reads as the same message: nothing is left empty.
    ChatMessage(const ChatMessage&) noexcept = default;
    // Copies the pointer instead of taking it: a default move would leave the other message null,
    // and its next accessor call would dereference that. The price is one more reference count
    // step.
    ChatMessage(ChatMessage&& other) noexcept : fields_(other.fields_) {}
    ChatMessage& operator=(const ChatMessage&) noexcept = default;
    ChatMessage& operator=(ChatMessage&& other) noexcept
    {
        // Swapping leaves the other message with the fields this one had, so both stay readable.
        // Assigning a message to itself changes nothing.
        fields_.swap(other.fields_);
        return *this;
    }

    static ChatMessage fromJson(const Json& json);
    ChatMessage copyWith(Changes changes) const;

    // The references returned here and below point into the shared set and stay valid while some
    // message still holds it. Do not keep one taken from a temporary, as in fromJson(json).id().
    const QString& id() const { return fields_->id; }
    const QString& conversationId() const { return fields_->conversationId; }
    const QString& userId() const { return fields_->userId; }
    const QString& userName() const { return fields_->userName; }
    const QString& userFullname() const { return fields_->userFullname; }
    const QString& userPicture() const { return fields_->userPicture; }
    const QString& message() const { return fields_->message; }
    const std::optional<QString>& image() const { return fields_->image; }
    const std::optional<QString>& video() const { return fields_->video; }
    const std::optional<QString>& voiceNote() const { return fields_->voiceNote; }
    const std::optional<QString>& sticker() const { return fields_->sticker; }
    const std::optional<QString>& stickerPreview() const { return fields_->stickerPreview; }
    const std::optional<QString>& stickerTitle() const { return fields_->stickerTitle; }
    const QString& messageType() const { return fields_->messageType; }
    const SharedOptional<ChatStoryAction>& storyAction() const { return fields_->storyAction; }
    const std::optional<qint64>& storyId() const { return fields_->storyId; }
    const std::optional<qint64>& storyMediaId() const { return fields_->storyMediaId; }
    const std::optional<QString>& storyReaction() const { return fields_->storyReaction; }
    const SharedOptional<ChatFileAttachment>& fileAttachment() const { return fields_->fileAttachment; }
    const QString& time() const { return fields_->time; }
    const QString& timeAgo() const { return fields_->timeAgo; }
    const ChatReactionCounts& reactions() const { return fields_->reactions; }
    qint64 reactionsTotalCount() const { return fields_->reactionsTotalCount; }
    const QString& reactionsTotalCountFormatted() const { return fields_->reactionsTotalCountFormatted; }
    bool iReact() const { return fields_->iReact; }
    const std::optional<QString>& iReaction() const { return fields_->iReaction; }
    bool isEdited() const { return fields_->isEdited; }
    const Fields& fields() const { return *fields_; }

    // The one-line text of a message for menus, notifications and reply previews.
    QString displayMessage() const;
    bool hasImage() const;
    bool hasVideo() const;
    bool hasVoiceNote() const;
    bool hasSticker() const;

    bool operator==(const ChatMessage& other) const
    {
        // Copies match at the pointer, at no cost in text comparison. The same JSON read twice
        // gives two sets: equal here through the second test, but not isSameAs.
        return fields_ == other.fields_ || *fields_ == *other.fields_;
    }
    // The same shared fields: a copy of this very message, unchanged.
    bool isSameAs(const ChatMessage& other) const { return fields_ == other.fields_; }

private:
    // Never null, and const so that no holder can change what the others see.
    std::shared_ptr<const Fields> fields_;
};
