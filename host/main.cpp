/*
 * Starts the host once QApplication exists, since arguments() needs it.
 */
#include <QApplication>

#include "desktop_host.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    DesktopHost::applyIdentity();
    DesktopHost host(QCoreApplication::arguments());
    return host.run();
}
