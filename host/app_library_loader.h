#pragma once

#include <QLibrary>
#include <QString>

#include "app/app_entry.h"

// Loads the application library at run time and finds its entry point. The host never links it.
class AppLibraryLoader {
public:
    explicit AppLibraryLoader(QString path);

    // The library beside the running program (the platform's prefix and suffix are added).
    static QString defaultPath();

    // The entry point, or null with `error` set to a sentence that names the library and the cause.
    // The library stays loaded for the rest of the process.
    VelmorAppStartFunction load(QString* error);

private:
    QString path_;
    QLibrary library_;
};
