/*
 * Scans text once from left to right, copying it and putting asterisks in place of the value after
 * a secret name. Helpers find where a quoted, bracketed or bare value ends; they never return a
 * position past the end of the text, which the slicing relies on. For example, token=abc&n=1
 * becomes token=***&n=1.
 */
#include "core/network/secret_text_masker.h"

namespace {

// Hyphen and dot belong to a word, so x-api-key is tested as one name.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'; }

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

// The end (one past the closing quote) of the quoted text that starts at `at`.
qsizetype quotedEnd(QStringView text, qsizetype at) {
    const QChar quote = text[at];
    // A backslash skips the character after it, so an escaped quote does not end the text. A final
    // backslash can carry the index past the end, hence the minimum below.
    qsizetype i = at + 1;
    while (i < text.size() && text[i] != quote) i += text[i] == u'\\' ? 2 : 1;
    return qMin(i + 1, text.size());
}

// The end of the object or list that starts at `at`; the end of the text when it never closes.
qsizetype bracketedEnd(QStringView text, qsizetype at) {
    // Counts braces and square brackets together without pairing their kinds. Brackets inside
    // quotes are jumped over and do not count.
    int depth = 0;
    qsizetype i = at;
    while (i < text.size()) {
        const QChar c = text[i];
        if (isQuote(c)) {
            i = quotedEnd(text, i);
            continue;
        }
        if (c == u'{' || c == u'[') ++depth;
        else if ((c == u'}' || c == u']') && --depth == 0) return i + 1;
        ++i;
    }
    return i;
}

qsizetype bareEnd(QStringView text, qsizetype at) {
    qsizetype i = at;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isSpace() || c == u',' || c == u';' || c == u'&' || c == u'}' || c == u']' || c == u')') break;
        ++i;
    }
    return i;
}

// Line breaks are not skipped, so a name and its separator must share a line.
qsizetype skipSpaces(QStringView text, qsizetype i) {
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    return i;
}

}  // namespace

bool SecretTextMasker::isSecretName(QStringView name) {
    // A match anywhere in the name is enough, so accessToken and key_id are both secret.
    for (const char16_t* word : {u"password", u"token", u"key", u"secret", u"signature"}) {
        if (name.contains(QStringView(word), Qt::CaseInsensitive)) return true;
    }
    return false;
}

QString SecretTextMasker::mask(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // One key candidate: a quoted text or a run of word characters.
        qsizetype nameStart = i;
        qsizetype nameEnd = i;
        if (isQuote(text[i])) {
            nameEnd = quotedEnd(text, i);
            ++nameStart;
        } else if (isWordChar(text[i])) {
            while (nameEnd < text.size() && isWordChar(text[nameEnd])) ++nameEnd;
        } else {
            out += text[i++];
            continue;
        }
        const qsizetype tokenEnd = nameEnd;
        // The name is taken without its quotes. For a lone quote at the end of the text the length
        // would be -1, which the maximum turns into 0.
        const QStringView name = text.sliced(nameStart, qMax<qsizetype>(0, (isQuote(text[i]) ? nameEnd - 1 : nameEnd) - nameStart));
        out += text.sliced(i, tokenEnd - i);
        i = tokenEnd;

        qsizetype separator = skipSpaces(text, i);
        // Nothing after the name has been copied yet, so the next turns copy the separator and
        // look at the value as a possible name itself.
        if (separator >= text.size() || (text[separator] != u':' && text[separator] != u'=') || !isSecretName(name)) continue;
        const qsizetype valueStart = skipSpaces(text, separator + 1);
        out += text.sliced(i, valueStart - i);
        if (valueStart >= text.size()) {
            i = valueStart;
            continue;
        }
        const QChar first = text[valueStart];
        qsizetype valueEnd;
        if (isQuote(first)) {
            valueEnd = quotedEnd(text, valueStart);
            // Reuses the quote found, so single-quoted text stays single-quoted.
            out += first + QStringLiteral("***") + first;
        } else if (first == u'{' || first == u'[') {
            valueEnd = bracketedEnd(text, valueStart);
            // Quoted, so that a masked object or list still reads as a JSON value.
            out += QStringLiteral("\"***\"");
        } else {
            valueEnd = bareEnd(text, valueStart);
            out += QStringLiteral("***");
        }
        // Resuming after the value is what keeps it out of the output.
        i = valueEnd;
    }
    return out;
}
