#pragma once

#include <QString>
#include <QUrl>

// Makes HTML written by other people safe for Qt's rich text: an allowlist of formatting
// elements and attributes, everything else unwrapped (its text kept) or dropped with its
// content (scripts, styles, frames, form controls, media, embedded documents). Text is
// re-escaped, links keep only http, https and mailto targets, and pictures only http and
// https sources; relative addresses are resolved against `base` when one is given.
class HtmlSanitizer {
public:
    static QString sanitize(const QString& html, const QUrl& base = QUrl());

    // The address a link may open (http, https or mailto), or an invalid URL.
    static QUrl allowedLink(const QString& href, const QUrl& base = QUrl());
    // The address a picture may load from (http or https), or an invalid URL.
    static QUrl allowedImage(const QString& src, const QUrl& base = QUrl());
    static bool isAllowedLink(const QUrl& url);
    static bool isAllowedImage(const QUrl& url);

    // Elements nested deeper than this lose their tags (their text stays).
    static constexpr int maxDepth = 48;
    // Qt lays out a nested table's cells again at every level, and a spanning cell more often
    // still: tables inside more tables than this lose their tags (their text stays, a row to a
    // line), and a cell spans at most `maxCellSpan` columns or rows.
    static constexpr int maxTableNesting = 3;
    static constexpr int maxCellSpan = 16;

    // Budgets on the input, applied in one linear pass before it is parsed: the parser's time
    // and memory grow with the square of the nesting. The pass reads tags as the parser does
    // (quoted attribute values, and a closing slash that closes only void elements); comments,
    // declarations and elements holding raw text are left out with their content.
    // Tags that would open deeper than `maxInputNesting`, formatting elements past
    // `maxInputFormatting` open at once (the parser opens all of them again at every new
    // paragraph) and tags after the first `maxInputTags` are left out (the text between them
    // stays); input past `maxInputChars` is cut.
    static constexpr int maxInputNesting = 256;
    static constexpr int maxInputFormatting = 16;
    static constexpr int maxInputTags = 10'000;
    static constexpr qsizetype maxInputChars = 512 * 1024;
    // Budgets on the output, so the document built from it stays small whatever the parser
    // made: elements past `maxOutputTags` lose their tags (their text stays), and the output is
    // cut (its open elements closed) once it passes `maxOutputChars`.
    static constexpr int maxOutputTags = 10'000;
    static constexpr qsizetype maxOutputChars = 512 * 1024;
    static QString withinInputBudget(const QString& html);
};
