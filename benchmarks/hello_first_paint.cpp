// The yardstick for start-up: the smallest Qt Widgets program with a window of the client's
// size, reporting its first paint the same way the client does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "first_paint_trace.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Hello"));
    auto* label = new QLabel(QStringLiteral("Hello, world"));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1280, 800);
    FirstPaintTrace::installIfRequested(&window, "hello");
    window.show();
    return QApplication::exec();
}
