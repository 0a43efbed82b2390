#pragma once

#include <QString>
#include <QUrl>

class ChatSharedItem;

// The file name proposed when a shared item is saved: the uploaded name, else the address's
// last segment, else the title, else a generic name; never a path or a control character.
class SharedDownloadNames {
public:
    // `nowMs` names the file when nothing else gives a usable name.
    static QString suggested(const ChatSharedItem& item, const QUrl& url, qint64 nowMs);
    static QString baseName(const ChatSharedItem& item, const QUrl& url);
    static QString extension(const ChatSharedItem& item, const QUrl& url);
    // Runs of path and shell-reserved characters as one "-", white space as one blank, control
    // characters dropped, no leading dots or blanks.
    // A saved file's path as a message names it: the home folder written "~".
    static QString shownPath(const QString& path, const QString& home);
    static QString safeFileName(const QString& text);

    // File systems take names of 255 bytes; a few are left for the " (2)" that keeps a
    // proposal from naming an existing file.
    static constexpr qsizetype maxNameBytes = 240;
    static constexpr qsizetype maxExtensionBytes = 32;
};
