/*
 * Checks how the desktop program loads its application library, and which identity and window size
 * it takes. AppLibraryLoader is first called in this process on a good, a missing and an
 * unsuitable library. Then the real executable runs as a child with --quit-after, and its exit
 * code and output show whether a load failure reaches the caller. The last tests call DesktopHost
 * directly and read the result back from the application object.
 */
#include <QtTest>
#include <QApplication>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include "app_library_loader.h"
#include "core/platform/app_identity.h"
#include "desktop_host.h"
#include "support/program_run.h"

namespace {

const QString binDir = QStringLiteral(VELMOR_BIN_DIR);

// A copy of the program alone in a directory of its own, where its library can be left out or spoiled.
QString copyProgramTo(const QTemporaryDir& dir)
{
    // A failed copy gives an empty string, which the callers check before they run anything.
    const QString copy = dir.filePath("velmor");
    return QFile::copy(binDir + "/velmor", copy) ? copy : QString();
}

}  // namespace

class TestVelmorProgram : public QObject {
    Q_OBJECT

private slots:
    void loaderFindsTheEntryPoint();
    void loaderReportsMissingLibrary();
    void loaderReportsMissingEntryPoint();
    void programStartsAndQuits();
    void programWithoutLibraryFails();
    void programWithBrokenLibraryFails();
    void identityNamesTheProduct();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
};

void TestVelmorProgram::loaderFindsTheEntryPoint()
{
    // The path is a base name: the file on disk is libvelmor_app.so, while the loader and its
    // error messages say velmor_app.
    AppLibraryLoader loader(binDir + "/velmor_app");
    QString error;
    QVERIFY2(loader.load(&error) != nullptr, qPrintable(error));
}

void TestVelmorProgram::loaderReportsMissingLibrary()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velmor_app");
    AppLibraryLoader loader(path);
    QString error;
    QVERIFY(loader.load(&error) == nullptr);
    QVERIFY2(error.startsWith("cannot load the application library " + path), qPrintable(error));
}

void TestVelmorProgram::loaderReportsMissingEntryPoint()
{
    // Already loaded by this process, and without the application's entry point.
    AppLibraryLoader loader(QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libQt6Core.so.6");
    QString error;
    QVERIFY(loader.load(&error) == nullptr);
    QVERIFY2(error.contains("has no entry point velmor_app_start"), qPrintable(error));
}

void TestVelmorProgram::programStartsAndQuits()
{
    const ProgramRun result = ProgramRun::of(binDir + "/velmor", {"--quit-after", "300"});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));
}

void TestVelmorProgram::programWithoutLibraryFails()
{
    QTemporaryDir dir;
    const QString program = copyProgramTo(dir);
    QVERIFY(!program.isEmpty());
    const ProgramRun result = ProgramRun::of(program, {"--quit-after", "300"});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    // The path in the message lies in the temporary directory, so the copy looked beside itself
    // and not in the build directory, where a good library exists.
    QVERIFY2(result.output.contains("velmor: cannot load the application library " + dir.filePath("velmor_app")),
             qPrintable(result.output));
}

void TestVelmorProgram::programWithBrokenLibraryFails()
{
    QTemporaryDir dir;
    const QString program = copyProgramTo(dir);
    QVERIFY(!program.isEmpty());
    QFile library(dir.filePath("libvelmor_app.so"));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write("not a shared library");
    // Closing flushes the text to disk before the child process tries to load the file.
    library.close();

    const ProgramRun result = ProgramRun::of(program, {"--quit-after", "300"});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.output.contains("velmor: cannot load the application library"), qPrintable(result.output));
}

void TestVelmorProgram::identityNamesTheProduct()
{
    DesktopHost::applyIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("chat.velmor.Velmor"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Velmor Chat"));
    // The icon is compiled into the program, so it shows before anything is installed.
    QVERIFY(!QApplication::windowIcon().pixmap(64, 64).isNull());
    QCOMPARE(AppIdentity::desktopId, QGuiApplication::desktopFileName());
}

void TestVelmorProgram::windowFitsTheScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("roomy screen") << QSize(1440, 876) << QSize(1280, 800);
    QTest::newRow("900 by 700") << QSize(900, 700) << QSize(900, 700);
    // Each dimension is limited on its own: the width 1280 fits into 1366 and stays, the height
    // 800 is cut to 728.
    QTest::newRow("short screen") << QSize(1366, 728) << QSize(1280, 728);
    // A default QSize is -1 by -1, so a plain minimum would give a negative window; the preferred
    // size has to come back unchanged.
    QTest::newRow("no screen known") << QSize() << QSize(1280, 800);
}

void TestVelmorProgram::windowFitsTheScreen()
{
    QFETCH(QSize, available);
    QFETCH(QSize, expected);
    QCOMPARE(DesktopHost::windowSizeFor(QSize(1280, 800), available), expected);
}

QTEST_MAIN(TestVelmorProgram)
#include "tst_velmor_program.moc"
