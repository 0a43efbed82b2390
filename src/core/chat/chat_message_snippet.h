/*
 * Declares a value object for the preview of a message: one private Fields struct, const
 * accessors, whole-value equality and a previewText computed from the fields on each call.
 * Instances come from fromJson or from a filled Fields, and copyWith makes changed copies through
 * a Changes struct, leaving the original as it was.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/chat/chat_file_attachment.h"
#include "core/chat/chat_story_action.h"
#include "core/json.h"

// The last message of a conversation row, for its preview line.
class ChatMessageSnippet {
public:
    struct Fields {
        QString id{};
        QString message{};
        // The media fields are optional, so a field that was not given stays distinct from an
        // empty one in comparisons, though previewText treats both as absent.
        std::optional<QString> image{};
        std::optional<QString> video{};
        std::optional<QString> voiceNote{};
        std::optional<QString> sticker{};
        std::optional<QString> stickerTitle{};
        QString messageType{};
        std::optional<ChatStoryAction> storyAction{};
        std::optional<ChatFileAttachment> fileAttachment{};

        // Takes in every field, so two snippets with the same preview line can still be unequal,
        // for instance when their ids differ.
        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> id{};
        std::optional<QString> message{};
        // An empty optional here means no change, so copyWith can replace an image but not unset
        // it; an empty string is the nearest thing, and previewText skips it.
        std::optional<QString> image{};
        std::optional<QString> video{};
        std::optional<QString> voiceNote{};
        std::optional<QString> sticker{};
        std::optional<QString> stickerTitle{};
        std::optional<QString> messageType{};
        std::optional<ChatStoryAction> storyAction{};
        std::optional<ChatFileAttachment> fileAttachment{};
    };

    ChatMessageSnippet() = default;
    explicit ChatMessageSnippet(Fields fields);

    static ChatMessageSnippet fromJson(const Json& json);
    ChatMessageSnippet copyWith(Changes changes) const;

    const QString& id() const { return fields_.id; }
    const QString& message() const { return fields_.message; }
    const std::optional<QString>& image() const { return fields_.image; }
    const std::optional<QString>& video() const { return fields_.video; }
    const std::optional<QString>& voiceNote() const { return fields_.voiceNote; }
    const std::optional<QString>& sticker() const { return fields_.sticker; }
    const std::optional<QString>& stickerTitle() const { return fields_.stickerTitle; }
    const QString& messageType() const { return fields_.messageType; }
    const std::optional<ChatStoryAction>& storyAction() const { return fields_.storyAction; }
    const std::optional<ChatFileAttachment>& fileAttachment() const { return fields_.fileAttachment; }
    const Fields& fields() const { return fields_; }

    // Returns a non-localized English label such as "Photo" when there is no text to show.
    QString previewText() const;

    bool operator==(const ChatMessageSnippet&) const = default;

private:
    Fields fields_;
};
