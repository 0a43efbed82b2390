#pragma once

#include "dev_json.h"

#include <QString>

#include <map>

// One chat message. Media fields hold either a server path ("uploads/...") or an absolute URL.
struct DevMessage {
    qint64 id = 0;
    qint64 conversationId = 0;
    qint64 userId = 0;
    QString text;
    QString image;
    QString video;
    QString voiceNote;
    qint64 stickerId = 0;
    QString sticker;
    QString stickerPreview;
    QString stickerTitle;
    Json file;          // null, or the attachment object
    qint64 sentAt = 0;
    bool edited = false;
    std::map<qint64, QString> reactions;   // member id -> reaction key
    Json storyFields;   // null, or the story keys of a story reply or reaction

    QString messageType() const {
        if (storyFields.is_object() && storyFields.contains("message_type")) {
            return QString::fromStdString(storyFields["message_type"].get<std::string>());
        }
        if (!sticker.isEmpty()) return QStringLiteral("sticker");
        if (!voiceNote.isEmpty()) return QStringLiteral("voice_note");
        if (!video.isEmpty()) return QStringLiteral("video");
        if (!image.isEmpty()) return QStringLiteral("photo");
        if (file.is_object()) return QStringLiteral("file");
        return QStringLiteral("text");
    }
};
