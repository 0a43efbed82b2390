#include "app_library_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

AppLibraryLoader::AppLibraryLoader(QString path) : path_(std::move(path)), library_(path_)
{
    // Binding every symbol now turns a library built against something missing into a load
    // failure here, instead of a crash in the middle of the application.
    library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

QString AppLibraryLoader::defaultPath()
{
    return pathFor(QCoreApplication::applicationDirPath());
}

QString AppLibraryLoader::pathFor(const QString& programDir)
{
    const QString name = QStringLiteral("velmor_app");
    const QString beside = QDir(programDir).filePath(name);
    const QString installed = QDir(QDir(programDir).filePath(QStringLiteral(VELMOR_APP_LIBRARY_DIR))).filePath(name);
    for (const QString& candidate : {beside, installed}) {
        if (QFileInfo::exists(fileNameFor(candidate)))
            return QDir::cleanPath(candidate);
    }
    // Neither is there: the error names the first place looked at.
    return beside;
}

QString AppLibraryLoader::fileNameFor(const QString& path)
{
    const QFileInfo info(path);
#if defined(Q_OS_WIN)
    return info.filePath() + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return info.dir().filePath(QStringLiteral("lib") + info.fileName() + QStringLiteral(".dylib"));
#else
    return info.dir().filePath(QStringLiteral("lib") + info.fileName() + QStringLiteral(".so"));
#endif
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
