/*
 * Hands each line to a replaceable sink or, when none is set, writes it to standard output as
 * UTF-8 with a newline and flushes at once, so it does not linger in the buffer.
 */
#include "core/diagnostic_console.h"

#include <cstdio>

namespace {

std::function<void(const QString&)>& sinkSlot()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

} // namespace

void DiagnosticConsole::writeLine(const QString& line)
{
    if (sinkSlot()) {
        sinkSlot()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void DiagnosticConsole::setSink(std::function<void(const QString&)> sink)
{
    sinkSlot() = std::move(sink);
}
