/*
 * Finds the window around a widget and opens the viewer or player over it, or hands the item on to
 * the link helper or the downloader. The dialogs are shown with open(), which returns at once, so
 * their deletion and the return of focus are arranged before that call.
 */
#include "features/messenger/presentation/shared/focus_return.h"
#include "features/messenger/presentation/contact_info/shared_item_actions.h"

#include "features/messenger/presentation/contact_info/shared_audio_player_dialog.h"
#include "features/messenger/presentation/contact_info/shared_item_downloader.h"
#include "features/messenger/presentation/contact_info/shared_media_viewer.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"

#include <QWidget>

namespace {

// Null stays null: openMedia() and openAudio() then do nothing, while download() still starts,
// with no parent for its dialog.
QWidget* windowOf(QWidget* context) { return context ? context->window() : nullptr; }

} // namespace

void SharedItemActions::openMedia(QWidget* context, const ChatSharedItem& item) {
    QWidget* window = windowOf(context);
    if (!window || item.displayUrl().trimmed().isEmpty()) return;
    auto* viewer = new SharedMediaViewer(item, window);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    FocusReturn::whenFinished(viewer);
    viewer->open();
}

void SharedItemActions::openAudio(QWidget* context, const ChatSharedItem& item, bool isDark) {
    QWidget* window = windowOf(context);
    if (!window || item.displayUrl().trimmed().isEmpty()) return;
    auto* dialog = new SharedAudioPlayerDialog(item, isDark, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    FocusReturn::whenFinished(dialog);
    dialog->open();
}

void SharedItemActions::openLink(const QString& url) { MessengerViewHelpers::openExternalLink(url); }

void SharedItemActions::download(QWidget* context, const ChatSharedItem& item) {
    // The returned task is not awaited; the download runs on by itself.
    SharedItemDownloader::instance().download(item, windowOf(context));
}
