#include "app_library_loader.h"

#include <QCoreApplication>
#include <QDir>

AppLibraryLoader::AppLibraryLoader(QString path) : path_(std::move(path)), library_(path_)
{
    // Binding every symbol now turns a library built against something missing into a load
    // failure here, instead of a crash in the middle of the application.
    library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

QString AppLibraryLoader::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmor_app"));
}

VelmorAppStartFunction AppLibraryLoader::load(QString* error)
{
    if (!library_.load()) {
        if (error)
            *error = QStringLiteral("cannot load the application library %1: %2").arg(path_, library_.errorString());
        return nullptr;
    }
    auto start = reinterpret_cast<VelmorAppStartFunction>(library_.resolve(velmorAppStartSymbol));
    if (!start && error)
        *error = QStringLiteral("the application library %1 has no entry point %2: %3")
                     .arg(library_.fileName(), QLatin1String(velmorAppStartSymbol), library_.errorString());
    return start;
}
