#pragma once

#include <QLibrary>
#include <QString>

#include "app/app_entry.h"

// Loads the application library at run time and finds its entry point. The host never links it.
class AppLibraryLoader {
public:
    explicit AppLibraryLoader(QString path);

    // The library beside the running program, as in the build tree, else where the install puts
    // it relative to the program (VELMOR_APP_LIBRARY_DIR, such as ../lib/velmor). Without the
    // platform's prefix and suffix, which QLibrary adds.
    static QString defaultPath();
    static QString pathFor(const QString& programDir);
    // The file that QLibrary loads for `path` on this platform.
    static QString fileNameFor(const QString& path);

    // The entry point, or null with `error` set to a sentence that names the library and the cause.
    // The library stays loaded for the rest of the process.
    VelmorAppStartFunction load(QString* error);

private:
    QString path_;
    QLibrary library_;
};
