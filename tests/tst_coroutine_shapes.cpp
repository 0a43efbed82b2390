/*
 * Scans C++ source as plain text, without parsing it, and fails the test when an await has one of
 * the two shapes described below. A file is first reduced to its code, then each co_await found is
 * widened to the expression around it, and that region is searched for joining operators at its
 * top level and for braces after the awaited call opens. Findings are strings, so an empty list
 * means a pass. The same scan serves sample snippets in temporary files and the application's own
 * directories.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

// g++ 12 mis-builds two shapes of co_await, and has done so in this tree: one that is an operand
// of &&, || or ?: (the short-circuit skipped or ran the await wrongly), and a temporary built
// among an awaited call's arguments (destroyed while the call still used it). Both read well and
// pass most tests, so the source is checked for them instead.
namespace {

// The text with comments, string and character literals blanked out; line breaks are kept.
QString codeOnly(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            // The line break itself is left for the next pass to copy, which keeps later line
            // numbers right.
            while (i < n && text.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            i += 2;
            while (i + 1 < n && !(text.at(i) == u'*' && text.at(i + 1) == u'/')) {
                if (text.at(i) == u'\n')
                    out += u'\n';
                ++i;
            }
            i += 2;
            continue;
        }
        // A whole literal shrinks to one space, so offsets in the result differ from those in the
        // file; only line counts carry over.
        if (c == u'"' || c == u'\'') {
            out += u' ';
            for (++i; i < n && text.at(i) != c; ++i) {
                // Steps over the escaped character, so that \" does not end the literal early.
                if (text.at(i) == u'\\')
                    ++i;
                else if (text.at(i) == u'\n')
                    out += u'\n';
            }
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool opens(QChar c) { return c == u'(' || c == u'[' || c == u'{'; }
bool closes(QChar c) { return c == u')' || c == u']' || c == u'}'; }

// The expression an await at `at` stands in: from the statement's or the enclosing group's start
// to its end, without a control statement's condition before it (`if (x && y) co_await z;`).
QString regionOf(const QString& code, qsizetype at, qsizetype end)
{
    // Walks backwards, so a closing bracket raises the depth and an opening one lowers it. An
    // opening bracket met at depth 0 encloses the await: for `if (a || co_await f() == 1)` the
    // region starts at `a`, not at `if`.
    qsizetype start = at;
    for (int depth = 0; start > 0; --start) {
        const QChar c = code.at(start - 1);
        if (c == u')' || c == u']')
            ++depth;
        else if (c == u'(' || c == u'[') {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && (c == u';' || c == u'{' || c == u'}'))
            break;
    }
    QString region = code.mid(start, end - start);
    static const QRegularExpression control(QStringLiteral("^\\s*(?:else\\s+)?(?:if|while|for|switch)\\s*\\("));
    const QRegularExpressionMatch header = control.match(region);
    if (header.hasMatch()) {
        int depth = 0;
        // Starts on the header's own opening parenthesis, the last character matched, and cuts
        // after its partner.
        for (qsizetype i = header.capturedEnd() - 1; i < region.size(); ++i) {
            if (region.at(i) == u'(')
                ++depth;
            else if (region.at(i) == u')' && --depth == 0) {
                if (i < at - start)
                    region = region.mid(i + 1);
                break;
            }
        }
    }
    return region;
}

QStringList findingsIn(const QString& path)
{
    QFile file(path);
    // An unreadable file counts as a finding, so it cannot pass unnoticed.
    if (!file.open(QIODevice::ReadOnly))
        return {path + QStringLiteral(": unreadable")};
    const QString code = codeOnly(QString::fromUtf8(file.readAll()));
    QStringList found;
    static const QRegularExpression await(QStringLiteral("\\bco_await\\b"));
    for (QRegularExpressionMatchIterator it = await.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype at = m.capturedStart();
        qsizetype end = m.capturedEnd();
        // Looks for the end of the operand's expression. In `if (!co_await f()) return;` the
        // brackets of `f()` balance, and the next `)` arrives at depth 0 and stops the scan.
        for (int depth = 0; end < code.size(); ++end) {
            const QChar c = code.at(end);
            if (opens(c)) {
                if (c == u'{' && depth == 0)
                    break;
                ++depth;
            } else if (closes(c)) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && (c == u';' || c == u','))
                break;
        }
        const QString region = regionOf(code, at, end);
        QString why;
        int depth = 0;
        // Only depth 0 counts: in `co_await f(a && b)` the operator sits at depth 1 and merely
        // computes an argument. `&` and `|` must be doubled, so an address-of or a bitwise
        // operator does not match.
        for (qsizetype i = 0; i < region.size() && why.isEmpty(); ++i) {
            const QChar c = region.at(i);
            if (opens(c))
                ++depth;
            else if (closes(c))
                --depth;
            else if (depth == 0 && (c == u'?' || ((c == u'&' || c == u'|') && i + 1 < region.size() && region.at(i + 1) == c)))
                why = QStringLiteral("an await joined by &&, || or ?:");
        }
        // A braced temporary or a lambda among the awaited call's arguments.
        const QString awaited = region.mid(region.indexOf(QStringLiteral("co_await")));
        // The forward scan stopped at any brace at depth 0, so one found after this parenthesis
        // lies within brackets, as in `f(Format{}, 1)`.
        const qsizetype call = awaited.indexOf(u'(');
        if (why.isEmpty() && call >= 0 && awaited.indexOf(u'{', call) >= 0)
            why = QStringLiteral("a temporary built inside the awaited call's arguments");
        if (!why.isEmpty()) {
            const qsizetype line = code.left(at).count(u'\n') + 1;
            found << QStringLiteral("%1:%2: %3: %4").arg(path).arg(line).arg(why, region.simplified().left(120));
        }
    }
    return found;
}

QStringList findingsUnder(const QString& root)
{
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << findingsIn(it.next());
    // Directory iteration has no fixed order, so sorting keeps the report stable between runs.
    found.sort();
    return found;
}

}  // namespace

class TstCoroutineShapes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The check itself, on shapes it must and must not report.
    void shapes_data()
    {
        // Column names and types must match the QFETCH calls in shapes(), which runs once per row.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("reported");
        QTest::newRow("joined by &&") << "ok = a && co_await f();" << true;
        QTest::newRow("in a condition joined by ||") << "if (a || co_await f() == 1) return;" << true;
        QTest::newRow("in a ?:") << "x = co_await f() ? 1 : 2;" << true;
        QTest::newRow("a braced temporary argument") << "co_await f(Format{}, 1);" << true;
        QTest::newRow("a lambda argument") << "co_await f([x] { return x; });" << true;
        QTest::newRow("alone on its line") << "const bool ok = co_await f();\nif (!ok && a) return;" << false;
        QTest::newRow("after a condition") << "if (a && b) co_await f();" << false;
        QTest::newRow("an argument that is a condition") << "co_await f(a && b);" << false;
        QTest::newRow("negated in a condition") << "if (!co_await f()) return;" << false;
        QTest::newRow("in a comment or a string") << "// co_await a && b\nq(\"co_await x && y\");" << false;
    }
    void shapes()
    {
        QFETCH(QString, code);
        QFETCH(bool, reported);
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/shape-XXXXXX.cpp"));
        QVERIFY(file.open());
        file.write(code.toUtf8());
        // Closing flushes the snippet before findingsIn opens the file by name; the file is
        // removed when `file` goes out of scope.
        file.close();
        QCOMPARE(!findingsIn(file.fileName()).isEmpty(), reported);
    }

    void noneInTheApplication()
    {
        const QString root = QStringLiteral(VELMOR_SOURCE_DIR);
        QStringList found;
        for (const QString& dir : {QStringLiteral("/src"), QStringLiteral("/host"), QStringLiteral("/server")})
            found << findingsUnder(root + dir);
        // Findings from all three directories are gathered first, so one failure lists them
        // together.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_MAIN(TstCoroutineShapes)
#include "tst_coroutine_shapes.moc"
