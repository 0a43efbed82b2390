#pragma once

#include <QString>
#include <QStringList>

// One run of a program to its end, on the offscreen platform unless the caller's environment
// names another; standard output and error together.
struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QString output;

    static ProgramRun of(const QString& program, const QStringList& arguments, int timeoutMs = 60000);
};
