#include <QtTest>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "app_library_loader.h"

namespace {

const QString binDir = QStringLiteral(VELMOR_BIN_DIR);

struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QString standardError;
};

RunResult runVelmor(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains("QT_QPA_PLATFORM"))
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    RunResult result;
    result.finished = process.waitForFinished(60000);
    if (!result.finished)
        process.kill();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// A copy of the program alone in a directory of its own, where its library can be left out or spoiled.
QString copyProgramTo(const QTemporaryDir& dir)
{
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
};

void TestVelmorProgram::loaderFindsTheEntryPoint()
{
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
    const RunResult result = runVelmor(binDir + "/velmor", {"--quit-after", "300"});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError));
}

void TestVelmorProgram::programWithoutLibraryFails()
{
    QTemporaryDir dir;
    const QString program = copyProgramTo(dir);
    QVERIFY(!program.isEmpty());
    const RunResult result = runVelmor(program, {"--quit-after", "300"});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.standardError.contains("velmor: cannot load the application library " + dir.filePath("velmor_app")),
             qPrintable(result.standardError));
}

void TestVelmorProgram::programWithBrokenLibraryFails()
{
    QTemporaryDir dir;
    const QString program = copyProgramTo(dir);
    QVERIFY(!program.isEmpty());
    QFile library(dir.filePath("libvelmor_app.so"));
    QVERIFY(library.open(QIODevice::WriteOnly));
    library.write("not a shared library");
    library.close();

    const RunResult result = runVelmor(program, {"--quit-after", "300"});
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.standardError.contains("velmor: cannot load the application library"), qPrintable(result.standardError));
}

QTEST_GUILESS_MAIN(TestVelmorProgram)
#include "tst_velmor_program.moc"
