// The rows a long list shows screen readers: the window's rule, and an item view of 1,000 rows
// (as the conversation, contact, call and ticket lists are) read through it.

#include "features/messenger/presentation/shared/accessible_row_window.h"
#include "features/messenger/presentation/shared/item_view_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QtTest>
#include "support/patient_waits.h"

namespace {

constexpr int margin = AccessibleRowWindow::margin;

// Every child finds itself again, and names its row.
bool roundTrips(QAccessibleInterface* list, const AccessibleRowWindow* window = nullptr) {
    for (int i = 0, n = list->childCount(); i < n; ++i) {
        QAccessibleInterface* row = list->child(i);
        if (!row || !row->isValid() || list->indexOfChild(row) != i || row->parent() != list) return false;
        if (window && window->childOf(window->rowOf(i)) != i) return false;
    }
    return true;
}

int rowNamed(QAccessibleInterface* row) {
    const QString name = row ? row->text(QAccessible::Name) : QString();
    return name.startsWith(QLatin1String("Row ")) ? name.mid(4).toInt() : -1;
}

}  // namespace

class AccessibleRowWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowHoldsTheViewItsMarginAndTheKeyboardsRow_data();
    void windowHoldsTheViewItsMarginAndTheKeyboardsRow();
    void longItemViewShowsReadersTheRowsInView();
};

void AccessibleRowWindowTest::windowHoldsTheViewItsMarginAndTheKeyboardsRow_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("shownFirst");
    QTest::addColumn<int>("shownLast");
    QTest::addColumn<int>("keep");
    QTest::addColumn<QList<int>>("rows");  // the rows of the children, in order
    const auto range = [](int from, int to) {
        QList<int> rows;
        for (int r = from; r <= to; ++r) rows << r;
        return rows;
    };
    QTest::newRow("empty") << 0 << 0 << -1 << -1 << QList<int>();
    QTest::newRow("short list, all") << 12 << 3 << 8 << 5 << range(0, 11);
    QTest::newRow("middle of a long one") << 5000 << 2000 << 2009 << 2004 << range(2000 - margin, 2009 + margin);
    QTest::newRow("at the newest") << 5000 << 4990 << 4999 << -1 << range(4990 - margin, 4999);
    QTest::newRow("keyboard's row below") << 5000 << 100 << 109 << 4000 << range(100 - margin, 109 + margin) + QList<int>{4000};
    QTest::newRow("keyboard's row above") << 5000 << 100 << 109 << 3 << QList<int>{3} + range(100 - margin, 109 + margin);
    QTest::newRow("nothing in view: the first rows") << 5000 << 0 << -1 << -1 << range(0, margin);
    QTest::newRow("keyboard's row out of range") << 50 << 20 << 25 << 70 << range(20 - margin, 25 + margin);
}

void AccessibleRowWindowTest::windowHoldsTheViewItsMarginAndTheKeyboardsRow() {
    QFETCH(int, total);
    QFETCH(int, shownFirst);
    QFETCH(int, shownLast);
    QFETCH(int, keep);
    QFETCH(QList<int>, rows);
    const AccessibleRowWindow window = AccessibleRowWindow::around(total, shownFirst, shownLast, keep);
    QCOMPARE(window.count(), rows.size());
    for (int child = 0; child < rows.size(); ++child) {
        QCOMPARE(window.rowOf(child), rows[child]);
        QCOMPARE(window.childOf(rows[child]), child);
    }
    QCOMPARE(window.rowOf(-1), -1);
    QCOMPARE(window.rowOf(int(rows.size())), -1);
    for (int row : {-1, total, rows.isEmpty() ? 0 : rows.first() - 1, rows.isEmpty() ? 0 : rows.last() + 1})
        if (!rows.contains(row)) QCOMPARE(window.childOf(row), -1);
}

// A list of 1,000 rows: a bounded window that follows the scroll, every child found again by
// its index, and the current row reachable as the focused child wherever the view is.
void AccessibleRowWindowTest::longItemViewShowsReadersTheRowsInView() {
    QStringList names;
    for (int i = 0; i < 1000; ++i) names << QStringLiteral("Row %1").arg(i);
    QStringListModel model(names);
    QListView view;
    view.setModel(&model);
    view.setUniformItemSizes(true);
    ItemViewAccessible::enable(&view);
    view.resize(300, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QApplication::setActiveWindow(&view);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    QTRY_VERIFY(list->childCount() > margin);
    QVERIFY2(list->childCount() < 100, qPrintable(QString::number(list->childCount())));
    QVERIFY(roundTrips(list));
    QCOMPARE(rowNamed(list->child(0)), 0);
    QVERIFY(!list->child(0)->state().offscreen);

    view.scrollToBottom();
    QTRY_COMPARE(rowNamed(list->child(list->childCount() - 1)), 999);
    QVERIFY(list->childCount() < 100);
    QVERIFY(roundTrips(list));
    // Besides the keyboard's row (the view's focus put it on the first), the rows near the end,
    // the first of them in the margin above the view.
    const int keyboard = view.currentIndex().isValid() ? view.currentIndex().row() : -1;
    const int margin0 = list->child(0) && rowNamed(list->child(0)) == keyboard ? 1 : 0;
    QVERIFY(rowNamed(list->child(margin0)) > 900);
    QVERIFY(list->child(margin0)->state().offscreen);
    const QPoint middle = view.viewport()->mapToGlobal(view.viewport()->rect().center());
    QAccessibleInterface* shown = list->childAt(middle.x(), middle.y());
    QVERIFY(shown && !shown->state().offscreen && list->indexOfChild(shown) >= 0);

    // The current row stays a child while the view is scrolled away from it.
    view.setFocus();
    QTRY_VERIFY(view.hasFocus());
    view.setCurrentIndex(model.index(5, 0));
    view.scrollToBottom();
    QTRY_COMPARE(rowNamed(list->focusChild()), 5);
    QCOMPARE(list->indexOfChild(list->focusChild()), 0);
    QVERIFY(list->focusChild()->state().focused);
    QVERIFY(roundTrips(list));

    // Rows going leave the window right.
    model.removeRows(0, 990);
    QTRY_VERIFY(list->childCount() <= 10);
    QVERIFY(roundTrips(list));
    QCOMPARE(rowNamed(list->child(list->childCount() - 1)), 999);
}

QTEST_MAIN(AccessibleRowWindowTest)
#include "tst_accessible_row_window.moc"
