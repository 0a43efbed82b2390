#pragma once

#include "core/chat/chat_shared_item.h"

class QWidget;

// What a tap on a shared item does: pictures and videos open full-window, audio in a small
// player, files and links in the default application (web and mail only), and any file can be
// saved. `context` finds the window the viewers cover.
class SharedItemActions {
public:
    static void openMedia(QWidget* context, const ChatSharedItem& item);
    static void openAudio(QWidget* context, const ChatSharedItem& item, bool isDark);
    static void openLink(const QString& url);
    static void download(QWidget* context, const ChatSharedItem& item);
};
