/*
 * Checks the call history from single rows up to the whole page. item() builds the rows, which go
 * straight to CallHistoryRules for their texts and colours, through CallsPageProps into a page, or
 * into a bare CallHistoryModel. The page is judged by which of spinner, message and list it shows,
 * and by the call signals it sends when a row is clicked or given a key. No server takes part, and
 * the results of setProps() and setItems() are checked at once, without waiting.
 */
#include <QApplication>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include "core/theme/app_colors.h"
#include "features/messenger/presentation/calls/call_history_delegate.h"
#include "features/messenger/presentation/calls/call_history_model.h"
#include "features/messenger/presentation/calls/call_history_rules.h"
#include "features/messenger/presentation/calls/calls_page.h"
#include "features/messenger/presentation/shared/messenger_panel_message.h"
#include "translations/app_translations.h"

namespace {

// Name and absolute time are the same for every item, so rows differ only in the user id, the
// flags and, where given, timeAgo. Two calls with equal arguments describe the same row, which
// diffedByKey() counts on.
ChatCallHistoryItem item(const QString& userId, bool video, bool incoming, bool missed, bool answered, bool declined,
                         const QString& timeAgo = QStringLiteral("5 minutes ago"))
{
    ChatCallHistoryItem::Fields f;
    f.isVideoCall = video;
    f.isIncoming = incoming;
    f.isMissedCall = missed;
    f.answered = answered;
    f.declined = declined;
    f.time = QStringLiteral("2026-12-15 10:00:00");
    f.timeAgo = timeAgo;
    ChatCallCounterparty::Fields party;
    party.userId = userId;
    party.userName = QStringLiteral("lena");
    party.userFullname = QStringLiteral("Lena Brandt");
    f.counterparty = ChatCallCounterparty(party);
    return ChatCallHistoryItem(f);
}

// Hands the delegate's rectangle functions the row's place and the layout direction. visualRect()
// is in viewport coordinates, so the points taken from those rectangles can be clicked on the
// viewport directly.
QStyleOptionViewItem rowOption(const QListView& list, int row)
{
    QStyleOptionViewItem option;
    option.rect = list.visualRect(list.model()->index(row, 0));
    option.direction = list.layoutDirection();
    return option;
}

} // namespace

class TstCallsPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppTranslations::setCurrentLocale(AppTranslations::english().locale); }

    void rowTexts_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<bool>("missed");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("declined");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("colour");  // red, green or primary
        // Several flags can be set at once, so the rows pin which one wins: missed beats declined
        // in the text.
        QTest::newRow("missed and declined") << false << true << true << false << true << "Missed"
                                             << "Incoming audio call" << "red";
        // Text and colour rank the flags differently: with both set, declined decides the text and
        // answered the colour, hence Declined in green. Declined alone takes the primary colour.
        QTest::newRow("answered and declined") << true << false << false << true << true << "Declined"
                                               << "Outgoing video call" << "green";
        QTest::newRow("declined, not answered") << false << false << false << false << true << "Declined"
                                                << "Outgoing audio call" << "primary";
        QTest::newRow("answered") << true << true << false << true << false << "Answered" << "Incoming video call"
                                  << "green";
        // Mend: the log lists finished calls only, so one that was neither answered, declined
        // nor missed (cancelled) reads as ended, never "Ringing".
        QTest::newRow("cancelled") << false << false << false << false << false << "Call ended"
                                   << "Outgoing audio call" << "primary";
    }
    void rowTexts()
    {
        QFETCH(bool, video);
        QFETCH(bool, incoming);
        QFETCH(bool, missed);
        QFETCH(bool, answered);
        QFETCH(bool, declined);
        QFETCH(QString, status);
        QFETCH(QString, kind);
        QFETCH(QString, colour);
        const ChatCallHistoryItem row = item(QStringLiteral("3"), video, incoming, missed, answered, declined);
        QCOMPARE(AppTranslations::text(CallHistoryRules::statusKey(row)), status);
        QCOMPARE(AppTranslations::text(CallHistoryRules::kindKey(row)), kind);
        const QColor expected = colour == QLatin1String("red")     ? QColor::fromRgba(0xFFEF4444)
                              : colour == QLatin1String("green")   ? QColor::fromRgba(0xFF22C55E)
                                                                   : AppColors::brandPrimary();
        QCOMPARE(CallHistoryRules::statusColor(row), expected);
    }

    // The relative time wins when there is one; an empty one falls back to the absolute time,
    // passed on unformatted. Both items carry the same absolute time.
    void timeText()
    {
        QCOMPARE(CallHistoryRules::timeText(item("3", false, false, false, false, false, QString())),
                 QStringLiteral("2026-12-15 10:00:00"));
        QCOMPARE(CallHistoryRules::timeText(item("3", false, false, false, false, false)),
                 QStringLiteral("5 minutes ago"));
    }

    void body_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("error");  // "-" for none
        QTest::addColumn<QString>("shows");  // spinner, message title, or list
        QTest::addColumn<QString>("subtitle");
        // The rows fix an order of precedence: loading beats rows and error, rows beat an error,
        // and an error beats the no-calls message.
        QTest::newRow("loading wins") << true << true << "Boom" << "spinner" << "";
        QTest::newRow("error, no rows") << false << false << "Boom" << "Unable to load calls" << "Boom";
        // An error with an empty text is still an error: it keeps the error title and leaves the
        // subtitle empty. That is why the table needs the dash to say that errorMessage stays
        // unset.
        QTest::newRow("empty error") << false << false << "" << "Unable to load calls" << "";
        QTest::newRow("nothing") << false << false << "-" << "No calls yet"
                                 << "When call history exists, it will appear here.";
        QTest::newRow("rows with an error") << false << true << "Boom" << "list" << "";
    }
    void body()
    {
        QFETCH(bool, loading);
        QFETCH(bool, rows);
        QFETCH(QString, error);
        QFETCH(QString, shows);
        QFETCH(QString, subtitle);
        CallsPage page;
        page.resize(800, 600);
        // A child's isVisible() is false while its window is hidden, so the page has to be shown
        // before the list and the message are checked.
        page.show();
        CallsPageProps props;
        props.isLoading = loading;
        if (rows)
            props.items = {item("3", true, true, false, true, false), item("4", false, false, true, false, false)};
        if (error != QLatin1String("-"))
            props.errorMessage = error;
        page.setProps(props);
        QCOMPARE(page.isShowingSpinner(), shows == QLatin1String("spinner"));
        QCOMPARE(page.list()->isVisible(), shows == QLatin1String("list"));
        const bool message = shows != QLatin1String("spinner") && shows != QLatin1String("list");
        QCOMPARE(page.message()->isVisible(), message);
        if (message) {
            QCOMPARE(page.message()->title(), shows);
            QCOMPARE(page.message()->subtitle(), subtitle);
        }
        if (shows == QLatin1String("list"))
            QCOMPARE(page.model()->rowCount(), 2);
    }

    // Both buttons pass the counterparty's user id as it stands, an empty one too; Return and
    // Shift+Return do the same for the focused row.
    void callBackButtons_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("left to right") << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(Qt::RightToLeft);
    }
    void callBackButtons()
    {
        QFETCH(int, direction);
        CallsPage page;
        page.setLayoutDirection(Qt::LayoutDirection(direction));
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        CallsPageProps props;
        // Row 0 has user id 3 and row 1 an empty one. The audio click goes to row 0 and the video
        // click to row 1, so a mix-up of rows or buttons shows in the ids or the counts.
        props.items = {item("3", true, true, false, true, false), item("", false, false, true, false, false)};
        page.setProps(props);
        QSignalSpy audio(&page, &CallsPage::audioCallRequested);
        QSignalSpy video(&page, &CallsPage::videoCallRequested);
        QListView* list = page.list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          CallHistoryDelegate::audioButtonRect(rowOption(*list, 0)).center().toPoint());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          CallHistoryDelegate::videoButtonRect(rowOption(*list, 1)).center().toPoint());
        QCOMPARE(audio.count(), 1);
        QCOMPARE(audio.first().first().toString(), QStringLiteral("3"));
        QCOMPARE(video.count(), 1);
        QCOMPARE(video.first().first().toString(), QString());
        // A press elsewhere on the card calls nobody.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          CallHistoryDelegate::cardRect(rowOption(*list, 0)).center().toPoint());
        // One audio and one video request were made before; the total stays 2 because the card's
        // centre lies outside both buttons.
        QCOMPARE(audio.count() + video.count(), 2);
        // Mirrored, the audio button has to start in the left half of the viewport, below 400 if
        // the viewport takes the full 800.
        if (direction == int(Qt::RightToLeft))
            QVERIFY(CallHistoryDelegate::audioButtonRect(rowOption(*list, 0)).left() < list->viewport()->width() / 2);

        list->setFocus();
        list->setCurrentIndex(page.model()->index(0, 0));
        // Return asks for audio and Shift+Return for video, each raising its own count from 1 to
        // 2. The current row is 0, so the last video id is 3, no longer the empty one.
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClick(list, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(audio.count(), 2);
        QCOMPARE(video.count(), 2);
        QCOMPARE(video.last().first().toString(), QStringLiteral("3"));
    }

    // A new list with the same rows repaints only the changed row.
    void diffedByKey()
    {
        CallHistoryModel model;
        model.setItems({item("3", true, true, false, false, false), item("4", false, false, false, true, false)});
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Only the first item's answered flag differs, so one dataChanged for row 0 is expected
        // and no reset. The spies were attached after the first setItems(), which keeps the
        // initial filling out of the counts.
        model.setItems({item("3", true, true, false, true, false), item("4", false, false, false, true, false)});
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toModelIndex().row(), 0);
        // With an item gone the old and new rows no longer match one to one, and the model resets
        // instead of removing a single row.
        model.setItems({item("4", false, false, false, true, false)});
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Lena Brandt, Outgoing audio call, Answered, 5 minutes ago"));
    }
};

QTEST_MAIN(TstCallsPage)
#include "tst_calls_page.moc"
