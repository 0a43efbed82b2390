/*
 * Feeds oversized or deeply nested HTML to SupportHtmlText and checks that the markup it shows and
 * the document it lays out stay within fixed limits.
 */
#include "features/messenger/presentation/support/support_html_text.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"

#include <QTest>
#include <QTextDocument>

class TestSupportHtmlText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A ticket or reply body of any size or shape lays out a bounded document.
    void bodyIsCutAndBudgeted_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("cut");
        QString rebuilt = QStringLiteral("<div>");
        // Each title differs and no tag is closed, so reopening all 250 in each of 4000 paragraphs
        // would give a million tags.
        for (int n = 0; n < 250; ++n) rebuilt += QStringLiteral("<b title=%1>").arg(n);
        rebuilt += QStringLiteral("</div>") + QStringLiteral("<p>x</p>").repeated(4000);
        QTest::newRow("formatting opened again in every paragraph") << rebuilt << false;
        QTest::newRow("self-closing nesting") << QStringLiteral("<div/>").repeated(10000) + QStringLiteral("end") << false;
        QTest::newRow("a megabyte of words") << QStringLiteral("words ").repeated(180000) << true;
    }
    void bodyIsCutAndBudgeted() {
        QFETCH(QString, html);
        QFETCH(bool, cut);
        SupportHtmlText text(nullptr);
        text.setBodyHtml(html);
        // The shown markup may exceed the body limit because tags add to the text, but at most
        // twofold.
        QVERIFY2(text.shownHtml().size() <= 2 * SupportHtmlText::maxBodyChars, qPrintable(QString::number(text.shownHtml().size())));
        QVERIFY(text.shownHtml().count(QLatin1Char('<')) <= 2 * HtmlSanitizer::maxOutputTags);
        QVERIFY(text.document()->characterCount() <= SupportHtmlText::maxBodyChars + 2);
        // The ellipsis marks text that was cut; nesting that was merely flattened must not show
        // it.
        QCOMPARE(text.shownHtml().endsWith(QChar(0x2026)), cut);
    }
};

QTEST_MAIN(TestSupportHtmlText)
#include "tst_support_html_text.moc"
