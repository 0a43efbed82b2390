/*
 * Copies SVG text through without the image and feImage elements its pattern finds, save those
 * whose matched text has an href with inline data. The test for SVG comes first, so other formats
 * come back byte for byte, with no conversion to text.
 */
#include "features/messenger/presentation/shared/svg_image_guard.h"

#include <QRegularExpression>

bool SvgImageGuard::looksLikeSvg(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(4096).trimmed().toLower();
    return head.startsWith('<') && head.contains("<svg");
}

QByteArray SvgImageGuard::withoutExternalImages(const QByteArray& bytes)
{
    if (!looksLikeSvg(bytes))
        return bytes;
    // Self-closed or with content; any namespace prefix; feImage reads files the same way.
    static const QRegularExpression image(
        QStringLiteral("<\\s*([A-Za-z_][\\w.-]*:)?(image|feImage)\\b[^>]*?(/\\s*>|>.*?<\\s*/\\s*\\1?\\2\\s*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression inlineData(QStringLiteral("href\\s*=\\s*[\"']\\s*data:"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromUtf8(bytes);
    QString out;
    // Where the last match ended. The text between two matches is copied from here, and the rest
    // after the loop.
    qsizetype last = 0;
    for (auto it = image.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        if (inlineData.match(m.captured()).hasMatch())
            out += m.captured();
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out.toUtf8();
}
