#include "features/messenger/presentation/contact_info/shared_download_names.h"

#include "core/chat/chat_shared_item.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QString lastSegment(QString path) {
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The dot of an extension: the segment's last one, unless it starts the segment.
qsizetype extensionDot(const QString& segment) {
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

QString withoutExtension(const QString& path) {
    const QString segment = lastSegment(path);
    const qsizetype dot = extensionDot(segment);
    return dot < 0 ? segment : segment.left(dot);
}

QString extensionOf(const QString& path) {
    const QString segment = lastSegment(path);
    const qsizetype dot = extensionDot(segment);
    return dot < 0 ? QString() : segment.mid(dot + 1);
}

QString originalName(const ChatSharedItem& item) {
    const Json& meta = item.fileMeta();
    const auto it = meta.is_object() ? meta.find("original_name") : meta.end();
    if (it == meta.end()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>()).trimmed();
    if (it->is_number()) return QString::fromStdString(it->dump()).trimmed();
    return {};
}

// A character no file name should carry (and no dialog should be handed).
bool isControl(QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
           c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The longest prefix of whole characters that takes at most `bytes` bytes in UTF-8.
QString cutToBytes(const QString& text, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype length = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype size = QStringView(text).mid(end, length).toUtf8().size();
        if (used + size > bytes) break;
        used += size;
        end += length;
    }
    return text.left(end).trimmed();
}

// A recorder or an upload may add its container's extension to a name that had one:
// "voice_note.m4a.mp4". The inner one is dropped, and MP4 audio is named as such.
void dropInnerMediaExtension(const ChatSharedItem& item, QString& base, QString& ext) {
    static const QStringList media = {QStringLiteral("m4a"), QStringLiteral("mp4"), QStringLiteral("aac"),
                                      QStringLiteral("mp3"), QStringLiteral("ogg"), QStringLiteral("opus"),
                                      QStringLiteral("oga"), QStringLiteral("wav"), QStringLiteral("webm"),
                                      QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("3gp")};
    const QString lowerExt = ext.toLower();
    if (!media.contains(lowerExt)) return;
    const qsizetype dot = extensionDot(base);
    if (dot < 0 || !media.contains(base.mid(dot + 1).toLower())) return;
    base = base.left(dot);
    if (lowerExt == u"mp4" && item.type() == u"audio") ext = QStringLiteral("m4a");
}

} // namespace

QString SharedDownloadNames::suggested(const ChatSharedItem& item, const QUrl& url, qint64 nowMs) {
    // The extension comes from the same untrusted places as the name: it gets the same rule.
    QString ext = cutToBytes(safeFileName(extension(item, url)), maxExtensionBytes);
    QString base = baseName(item, url);
    dropInnerMediaExtension(item, base, ext);
    // Names are cut by bytes, as the file system counts them, keeping the extension.
    const qsizetype room = maxNameBytes - (ext.isEmpty() ? 0 : ext.toUtf8().size() + 1);
    QString name = cutToBytes(safeFileName(base), room);
    if (name.isEmpty()) name = QStringLiteral("velmor-") + QString::number(nowMs);
    return ext.isEmpty() ? name : name + QLatin1Char('.') + ext;
}

QString SharedDownloadNames::baseName(const ChatSharedItem& item, const QUrl& url) {
    if (const QString original = originalName(item); !original.isEmpty()) return withoutExtension(original);
    if (const QString fromPath = withoutExtension(url.path(QUrl::FullyDecoded)).trimmed(); !fromPath.isEmpty())
        return fromPath;
    const QString title = item.displayTitle().trimmed();
    const QString lower = title.toLower();
    if (!title.isEmpty() && !lower.startsWith(u"image attachment") && !lower.startsWith(u"video attachment"))
        return title;
    return item.type() == u"video" ? QStringLiteral("velmor-video") : QStringLiteral("velmor-image");
}

QString SharedDownloadNames::extension(const ChatSharedItem& item, const QUrl& url) {
    if (const QString fromName = extensionOf(originalName(item)); !fromName.isEmpty()) return fromName;
    // Decoded, like the name it ends: escapes are no part of a file's extension.
    if (const QString fromPath = extensionOf(url.path(QUrl::FullyDecoded)); !fromPath.isEmpty()) return fromPath;
    const QString own = item.extension().trimmed().toLower();
    if (!own.isEmpty() && own != item.type().toLower()) return own;
    // Only pictures and videos are known to be one; any other file keeps its name as it is.
    if (item.type() == u"video") return QStringLiteral("mp4");
    if (item.type() == u"image" || item.type() == u"photo") return QStringLiteral("jpg");
    return {};
}

QString SharedDownloadNames::safeFileName(const QString& text) {
    static const QRegularExpression reserved(QStringLiteral("[\\\\/:*?\"<>|]+"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString name = text.trimmed();
    name.replace(reserved, QStringLiteral("-"));
    name.replace(blanks, QStringLiteral(" "));
    name.removeIf(isControl);
    // Blanks between leading dots count as leading too: ". ." is no name either.
    qsizetype start = 0;
    while (start < name.size() && (name[start] == u'.' || name[start].isSpace())) ++start;
    return name.mid(start).trimmed();
}

QString SharedDownloadNames::shownPath(const QString& path, const QString& home) {
    const QString clean = QDir::cleanPath(path);
    const QString root = QDir::cleanPath(home);
    if (!root.isEmpty() && root != u"/" && clean.startsWith(root + QLatin1Char('/')))
        return QDir::toNativeSeparators(QStringLiteral("~") + clean.mid(root.size()));
    return QDir::toNativeSeparators(clean);
}
