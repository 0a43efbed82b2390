#pragma once

#include <QList>
#include <QString>
#include <QStringView>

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
    // A bubble lays out at most this much of a text (megabytes would hold the window for
    // seconds); a longer one is cut, ends in an ellipsis and offers the whole of it.
    static constexpr qsizetype maxShownChars = 4000;
    static QString shownText(const QString& text);
    static bool isCut(const QString& text) { return text.size() > maxShownChars; }
    // What a bubble renders: renderableHtml of the shown text, with the link to the whole text
    // when it was cut.
    static QString bubbleHtml(const QString& text);
    // The address of that link; it never leaves the client.
    static QString fullTextLink() { return QStringLiteral("velmor-message:full-text"); }
    // Text whenever there is some; without it, only when no picture, video, voice note,
    // sticker or file stands in for it.
    static bool shouldShowMessageText(const ChatMessage& message);
    // Where the web addresses of a plain text lie: each starts at http(s):// or www. (in any
    // case) and runs to a blank, a quote or an angle bracket; then trailing punctuation and a
    // closing bracket without its opening one inside the address are left to the sentence, so
    // "(see https://a.example/x)." links https://a.example/x and a wiki's .../Foo_(bar) stays whole.
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Span&) const = default;
    };
    static QList<Span> webAddresses(QStringView text);
};
