/*
 * Waits as an event filter for a window's first paint, then prints to stderr the wall-clock time
 * in milliseconds since the epoch and the CPU time used so far. The tracer is a child of the
 * window, and deletes itself after its single report.
 */
#include "first_paint_trace.h"

#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

bool FirstPaintTrace::isRequested() { return qEnvironmentVariableIsSet("VELMOR_TRACE_FIRST_PAINT"); }

void FirstPaintTrace::installIfRequested(QWidget* window, const char* program)
{
    if (window && isRequested())
        new FirstPaintTrace(window, program);
}

FirstPaintTrace::FirstPaintTrace(QWidget* window, const char* program) : QObject(window), program_(program)
{
    window->installEventFilter(this);
}

bool FirstPaintTrace::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // The children paint after the window itself, and the frame is flushed after that.
        QTimer::singleShot(0, this, [this] { report(); });
    }
    // Returning false lets the paint event go on to the window.
    return false;
}

void FirstPaintTrace::report()
{
    // Widened before multiplying so that a narrow clock_t cannot overflow; 250000 ticks at 1000000
    // per second give 250 ms.
    const long long cpuMs = static_cast<long long>(std::clock()) * 1000 / CLOCKS_PER_SEC;
    std::fprintf(stderr, "%s: first window paint at %lld after %lld ms of CPU\n", program_,
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), cpuMs);
    std::fflush(stderr);
    deleteLater();
}
