/*
 * Keeps files in memory, keyed by server path. Uploads get a cleaned, numbered path before they
 * are stored, and attachment describes a stored entry as JSON without its bytes.
 */
#include "dev_media_store.h"

#include <QFileInfo>
#include <QMimeDatabase>

// An entry already stored under the same path is replaced.
void DevMediaStore::put(const QString& path, QByteArray bytes, const QString& mimeType, const QString& fileName) {
    entries.insert(path, Entry{std::move(bytes), mimeType, fileName.isEmpty() ? QFileInfo(path).fileName() : fileName});
}

// The pointer leads into the hash, so do not keep it across a later put.
const DevMediaStore::Entry* DevMediaStore::find(const QString& path) const {
    auto it = entries.constFind(path);
    return it == entries.constEnd() ? nullptr : &it.value();
}

QString DevMediaStore::storeUpload(const QString& kind, const QString& originalName, QByteArray bytes, QString mimeType) {
    const QString safe = safeFileName(originalName);
    // The counter keeps equal names apart: "a b.png" sent twice as photos gives "1-a_b.png" and
    // "2-a_b.png".
    const QString path = QStringLiteral("uploads/%1/%2-%3").arg(kind).arg(nextUpload++).arg(safe);
    // A missing or generic type is replaced by a guess from the extension; the bytes are not
    // inspected.
    if (mimeType.isEmpty() || mimeType == QLatin1String("application/octet-stream")) mimeType = mimeTypeFor(safe);
    put(path, std::move(bytes), mimeType, originalName.isEmpty() ? safe : originalName);
    return path;
}

Json DevMediaStore::attachment(const QString& path, const QString& name) const {
    const Entry* entry = find(path);
    if (!entry) return nullptr;
    const QString shown = name.isEmpty() ? entry->fileName : QFileInfo(name).fileName();
    return Json{{"source", DevJson::u8(path)},
                {"url", DevJson::u8(path)},
                {"download_url", DevJson::u8(path)},
                {"original_name", DevJson::u8(shown)},
                {"mime_type", DevJson::u8(entry->mimeType)},
                {"extension", DevJson::u8(QFileInfo(shown).suffix().toLower())},
                {"file_size", qint64(entry->bytes.size())}};
}

QString DevMediaStore::safeFileName(const QString& name) {
    // Both separators are cut, so "C:\dir\a.png" becomes "a.png" on any platform.
    QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString out;
    for (const QChar c : base) {
        if (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_')) {
            out.append(c);
        } else if (c.isSpace()) {
            out.append(QLatin1Char('_'));
        }
    }
    while (out.startsWith(QLatin1Char('.'))) out.remove(0, 1);
    // Keeps the end of a long name, where the extension is.
    if (out.size() > 80) out = out.right(80);
    return out.isEmpty() ? QStringLiteral("file") : out;
}

QString DevMediaStore::mimeTypeFor(const QString& fileName) {
    static const QMimeDatabase database;
    return database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
}
