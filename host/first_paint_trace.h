#pragma once

#include <QObject>

class QWidget;

// For the start-up and idle benchmarks: with VELMOR_TRACE_FIRST_PAINT set, reports on stderr
// once the window's first frame has been painted, as
//   "<program>: first window paint at <ms since the epoch> after <ms> ms of CPU"
// so that a script can time the start and sample the CPU from that very moment.
class FirstPaintTrace : public QObject {
public:
    // Watches `window` when the variable is set; does nothing otherwise.
    static void installIfRequested(QWidget* window, const char* program);
    static bool isRequested();

    FirstPaintTrace(QWidget* window, const char* program);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    const char* program_;
};
