/*
 * Splits a multipart body into its parts. The boundary comes from the Content-Type header, and
 * parse then walks from delimiter to delimiter, reading the name, file name and type from each
 * part's headers. Parts are returned only if the closing delimiter is reached; a truncated body
 * gives nothing at all.
 */
#include "dev_multipart_parser.h"

#include <QList>

QByteArray DevMultipartParser::boundaryOf(const QByteArray& contentType) {
    if (!contentType.toLower().startsWith("multipart/")) return {};
    for (QByteArray parameter : contentType.split(';')) {
        parameter = parameter.trimmed();
        // Lower case is used for comparing only, since the boundary itself is case-sensitive. The
        // 9 below is the length of "boundary=".
        if (!parameter.toLower().startsWith("boundary=")) continue;
        QByteArray value = parameter.mid(9).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// The key is lower-cased before the comparison, so `name` must be given in lower case. The search
// starts at the first ';', which skips the leading "form-data". A missing parameter gives an empty
// string.
QString DevMultipartParser::dispositionParameter(const QByteArray& disposition, const QByteArray& name) {
    // Parameters may be quoted and a quoted file name may hold ';'.
    qsizetype pos = 0;
    while (pos < disposition.size()) {
        qsizetype semicolon = disposition.indexOf(';', pos);
        if (semicolon < 0) break;
        pos = semicolon + 1;
        while (pos < disposition.size() && disposition.at(pos) == ' ') ++pos;
        const qsizetype eq = disposition.indexOf('=', pos);
        if (eq < 0) break;
        const QByteArray key = disposition.mid(pos, eq - pos).trimmed().toLower();
        qsizetype valueStart = eq + 1;
        QByteArray value;
        if (valueStart < disposition.size() && disposition.at(valueStart) == '"') {
            qsizetype i = valueStart + 1;
            while (i < disposition.size() && disposition.at(i) != '"') {
                // A backslash is dropped and the character after it kept, so an escaped quote does
                // not end the value.
                if (disposition.at(i) == '\\' && i + 1 < disposition.size()) ++i;
                value.append(disposition.at(i));
                ++i;
            }
            pos = i + 1;
        } else {
            const qsizetype end = disposition.indexOf(';', valueStart);
            value = disposition.mid(valueStart, end < 0 ? -1 : end - valueStart).trimmed();
            // Stays on the ';' because the next round searches for it from here.
            pos = end < 0 ? disposition.size() : end;
        }
        if (key == name) return QString::fromUtf8(value);
    }
    return {};
}

std::optional<std::vector<DevMultipartParser::Part>> DevMultipartParser::parse(const QByteArray& contentType,
                                                                               const QByteArray& body) {
    const QByteArray boundary = boundaryOf(contentType);
    if (boundary.isEmpty()) return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0) return std::nullopt;
    std::vector<Part> parts;
    while (true) {
        // On each round pos stands on the "--" of a delimiter. What follows it decides: "--" ends
        // the body, a line break starts another part.
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--") return parts;   // closing delimiter
        if (body.mid(pos, 2) != "\r\n") return std::nullopt;
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0) return std::nullopt;
        Part part;
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = dispositionParameter(value, "name");
                part.fileName = dispositionParameter(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        const qsizetype dataStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so "hi\r\n--X" gives the
        // data "hi". Line breaks inside the data are kept.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0) return std::nullopt;
        part.data = body.mid(dataStart, next - dataStart);
        parts.push_back(std::move(part));
        // Skips that line break, so pos is on the delimiter again.
        pos = next + 2;
    }
}
