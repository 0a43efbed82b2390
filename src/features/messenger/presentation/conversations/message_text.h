#pragma once

#include <QRegularExpression>
#include <QString>

class ChatMessage;

// The text of a bubble: the HTML a message's text becomes, and whether a bubble shows text.
class MessageText {
public:
    // A text that looks like HTML as it stands; any other text escaped (&, <, >, ", ') with
    // its web addresses linked ("www." ones to https); then every line break a <br />.
    static QString buildMessageHtml(const QString& text);
    // What the bubble hands to rich text: buildMessageHtml rebuilt by the HTML sanitiser, so
    // nothing another member wrote can run, load a local file or link anywhere but the web
    // and mail.
    static QString renderableHtml(const QString& text);
    // Text whenever there is some; without it, only when no picture, video, voice note,
    // sticker or file stands in for it.
    static bool shouldShowMessageText(const ChatMessage& message);
    // Web addresses in plain text: http(s):// or www. up to a blank or "<", in any case.
    static const QRegularExpression& urlPattern();
};
