/*
 * Collects name and value pairs and writes them as a form-encoded query, alone or in place of the
 * query of a URL.
 */
#include "core/network/form_query.h"

FormQuery& FormQuery::add(const QString& name, const QString& value) {
    items_.append({name, value});
    return *this;
}

QString FormQuery::encodeComponent(const QString& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    // Worst case: each UTF-8 byte becomes three characters.
    out.reserve(utf8.size() * 3);
    for (const char byte : utf8) {
        // Unsigned, so that the shift below gives 0 to 15 for bytes above 0x7F too. For example, é
        // is C3 A9 and becomes %C3%A9.
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += QLatin1Char(char(c));
        } else if (c == ' ') {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0x0F]);
        }
    }
    return out;
}

QString FormQuery::encoded() const {
    QString out;
    for (const auto& [name, value] : items_) {
        // After the first pair the text is never empty, since "=" is written even for an empty
        // name and value.
        if (!out.isEmpty()) out += QLatin1Char('&');
        out += encodeComponent(name);
        out += QLatin1Char('=');
        out += encodeComponent(value);
    }
    return out;
}

QString FormQuery::applyTo(const QString& url) const {
    qsizetype end = url.indexOf(QLatin1Char('?'));
    const qsizetype fragment = url.indexOf(QLatin1Char('#'));
    // A "?" after "#" belongs to the fragment, so "a#b?c" is cut to "a".
    if (end < 0 || (fragment >= 0 && fragment < end)) end = fragment;
    QString base = end < 0 ? url : url.left(end);
    if (items_.isEmpty()) return base;
    return base + QLatin1Char('?') + encoded();
}
