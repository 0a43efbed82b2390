/*
 * Runs a program as a child process, waits for it up to a time limit and returns its exit code
 * with the merged output.
 */
#include "support/program_run.h"

#include <QProcess>

ProgramRun ProgramRun::of(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains("QT_QPA_PLATFORM"))
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProgramRun result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished)
        process.kill();
    // A crashed program has no meaningful exit code, so it is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}
