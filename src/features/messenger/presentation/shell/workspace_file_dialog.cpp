/*
 * Asks the user for one existing file and hands its path to the awaiting caller. pick() gives the
 * UI host a factory rather than a finished dialog, so the host supplies the parent; it then waits
 * for the dialog's result code and reads the path that the fileSelected handler stored. A missing
 * host, a cancelled dialog and a blank path all give nullopt.
 */
#include "features/messenger/presentation/shell/workspace_file_dialog.h"

#include "features/messenger/presentation/shell/state/ui_host.h"

#include "translations/app_translations.h"

#include <QDir>
#include <QFileDialog>

#include <memory>

namespace {

// The kind's name in the display language, then its patterns.
QString named(const char* key, const char* patterns) {
    // QFileDialog takes the patterns from the parentheses after the name.
    return AppTranslations::text(QString::fromLatin1(key)) + QLatin1Char(' ') + QString::fromLatin1(patterns);
}

}  // namespace

QString WorkspaceFileDialog::nameFilter(FileFilter filter) {
    switch (filter) {
    case FileFilter::images:
        return named("file_filter_images", "(*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif)");
    case FileFilter::videos:
        return named("file_filter_videos", "(*.mp4 *.m4v *.mov *.webm *.mkv *.avi *.3gp)");
    case FileFilter::gif: return named("file_filter_gif_images", "(*.gif)");
    case FileFilter::anyFile: break;
    }
    return named("file_filter_all_files", "(*)");
}

QCoro::Task<std::optional<QString>> WorkspaceFileDialog::pick(UiHost* host, FileFilter filter) {
    if (!host) co_return std::nullopt;
    // Shared by the handler, which writes it, and this coroutine, which reads it after the wait,
    // so neither depends on the other's lifetime.
    auto chosen = std::make_shared<QString>();
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    std::function<QDialog*(QWidget*)> make = [chosen, filter](QWidget* parent) -> QDialog* {
        auto* dialog = new QFileDialog(parent, QString(), QDir::homePath(), nameFilter(filter));
        dialog->setObjectName(QStringLiteral("workspaceFileDialog"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString& file) { *chosen = file; });
        return dialog;
    };
    const int result = co_await host->runDialog(std::move(make));
    if (result != QDialog::Accepted || chosen->trimmed().isEmpty()) co_return std::nullopt;
    // Only the blank test trims; the path itself keeps any spaces at its ends.
    const QString path = *chosen;
    co_return path;
}
