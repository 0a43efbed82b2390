#pragma once

#include <QString>

#include <chrono>

class ChatSharedItem;

// Small pure helpers shared by the conversation, contact and story views.
class MessengerViewHelpers {
public:
    // The emoji of a reaction key (trimmed, any case); a thumbs up for anything unknown.
    static QString reactionEmoji(const QString& key);
    // A reaction's name in the current language: the table's word for a known key, else the
    // server's title, else the key.
    static QString reactionName(const QString& key, const QString& title);
    // Whole minutes (at least two digits, not wrapped into hours), ":", whole seconds.
    static QString formatAudioDuration(std::chrono::milliseconds duration);
    // Whether the trimmed text holds one of the few tags message bodies use.
    static bool looksLikeHtml(const QString& text);
    // Line breaks for <br> and </p>, other tags dropped, the common entities decoded.
    static QString plainTextFromHtml(const QString& text);
    // &nbsp; &amp; &lt; &gt; &quot; and the apostrophe (&#39; or &#039;), each decoded once.
    static QString decodeCommonEntities(QString text);
    // The same entities replaced one after the other, so "&amp;lt;" ends as "<": desktop
    // notification bodies are cleaned that way.
    static QString decodeEntitiesInOrder(QString text);
    // "Unknown size", bytes, KB or MB with one decimal below 100.
    static QString formatFileSize(qint64 bytes);
    // Size and extension joined with " - ", else the time, else "Tap to open".
    static QString sharedItemSubtitle(const ChatSharedItem& item);
    // The item's title, with the record's words for an untitled item ("Voice note", "Shared
    // link") in the display language.
    static QString sharedItemTitle(const ChatSharedItem& item);
    // Opens http, https and mailto addresses in the default application; anything else is
    // refused. Returns whether the system was asked.
    static bool openExternalLink(const QString& text);
    static bool isOpenableLink(const QString& text);
};
