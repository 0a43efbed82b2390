#include <QTest>

#include "core/network/api_logger.h"
#include "support/workspace_schedule.h"
#include "translations/app_translations.h"

// Seeded schedules of what the member and the server do at once, against the real workspace;
// and the schedules that once broke an invariant, kept as rows.
class TstWorkspaceSchedule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ApiLogger::setSink([](const QString&) {});
        AppTranslations::setCurrentLocale(AppTranslations::fallbackLocale());
    }

    // VELMOR_SIM_RUNS runs more schedules, VELMOR_SIM_SEED starts from another seed,
    // VELMOR_SIM_STEPS makes them longer.
    void randomSchedulesKeepEveryInvariant()
    {
        const int runs = qEnvironmentVariableIsSet("VELMOR_SIM_RUNS") ? qEnvironmentVariableIntValue("VELMOR_SIM_RUNS") : 60;
        const quint64 first =
            qEnvironmentVariableIsSet("VELMOR_SIM_SEED") ? qEnvironmentVariable("VELMOR_SIM_SEED").toULongLong() : 1;
        const int length =
            qEnvironmentVariableIsSet("VELMOR_SIM_STEPS") ? qEnvironmentVariableIntValue("VELMOR_SIM_STEPS") : 16;
        for (quint64 seed = first; seed < first + quint64(runs); ++seed) {
            const QList<WorkspaceSchedule::Step> steps = WorkspaceSchedule::generate(seed, length);
            const WorkspaceSchedule::Failure failure = WorkspaceSchedule::run(steps);
            if (!failure.failed())
                continue;
            const QList<WorkspaceSchedule::Step> shrunk = WorkspaceSchedule::shrink(steps);
            const WorkspaceSchedule::Failure again = WorkspaceSchedule::run(shrunk);
            QFAIL(qPrintable(QStringLiteral("seed %1 broke \"%2\" after step %3 of:\n%4")
                                 .arg(seed)
                                 .arg(again.failed() ? again.what : failure.what)
                                 .arg((again.failed() ? again.step : failure.step) + 1)
                                 .arg(WorkspaceSchedule::describe(again.failed() ? shrunk : steps))));
        }
    }

    // Schedules the random ones found, shrunk, one row per fault.
    void foundSchedulesHold_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a text sent and answered") << QStringList{"open 0", "type", "send text", "answer"};
    }
    void foundSchedulesHold()
    {
        QFETCH(QStringList, steps);
        const QList<WorkspaceSchedule::Step> schedule = WorkspaceSchedule::parse(steps);
        QCOMPARE(schedule.size(), steps.size());
        const WorkspaceSchedule::Failure failure = WorkspaceSchedule::run(schedule);
        QVERIFY2(!failure.failed(), qPrintable(QStringLiteral("step %1: %2").arg(failure.step + 1).arg(failure.what)));
    }
};

QTEST_MAIN(TstWorkspaceSchedule)
#include "tst_workspace_schedule.moc"
