#include "features/messenger/presentation/shell/workspace_file_dialog.h"

#include "features/messenger/presentation/shell/state/ui_host.h"

#include <QDir>
#include <QFileDialog>

#include <memory>

QString WorkspaceFileDialog::nameFilter(FileFilter filter) {
    switch (filter) {
    case FileFilter::images:
        return QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif)");
    case FileFilter::videos:
        return QStringLiteral("Videos (*.mp4 *.m4v *.mov *.webm *.mkv *.avi *.3gp)");
    case FileFilter::gif: return QStringLiteral("GIF images (*.gif)");
    case FileFilter::anyFile: break;
    }
    return QStringLiteral("All files (*)");
}

QCoro::Task<std::optional<QString>> WorkspaceFileDialog::pick(UiHost* host, FileFilter filter) {
    if (!host) co_return std::nullopt;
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
    const QString path = *chosen;
    co_return path;
}
