#pragma once

#include "dev_json.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Files the server serves back under /uploads/: the generated samples and everything uploaded.
class DevMediaStore {
public:
    struct Entry {
        QByteArray bytes;
        QString mimeType;
        QString fileName;
    };

    // `path` is relative to the server root, without a leading "/" (e.g. "uploads/photos/1-a.png").
    void put(const QString& path, QByteArray bytes, const QString& mimeType, const QString& fileName = {});
    const Entry* find(const QString& path) const;
    // Stores an upload under uploads/<kind>/ and returns its path.
    QString storeUpload(const QString& kind, const QString& originalName, QByteArray bytes, QString mimeType);

    // The attachment record of a stored file, with server paths for its addresses; null when the
    // path holds nothing. `name` defaults to the stored file name.
    Json attachment(const QString& path, const QString& name = {}) const;

    // A name that is safe as one path segment: no separators, no dot-only names, no control characters.
    static QString safeFileName(const QString& name);
    static QString mimeTypeFor(const QString& fileName);

private:
    QHash<QString, Entry> entries;
    qint64 nextUpload = 1;
};
