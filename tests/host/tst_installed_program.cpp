/*
 * Installs the build tree into a temporary prefix with cmake and then examines the result as a
 * desktop would meet it. Qt Test calls initTestCase first, and when that fails the other slots do
 * not run, so they may assume a complete prefix. They look for files at their installed places,
 * start the program from there, and hand the desktop entry and the metainfo to external
 * validators. The prefix belongs to the test object and is deleted with it.
 */
#include <QtTest>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/platform/app_identity.h"
#include "support/program_run.h"

namespace {

// A checker that CI installs; its absence must fail the test, not skip it.
QString tool(const QString& name)
{
    // Searches PATH; an empty result means not found, and the calling test turns that into a
    // failure.
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning().noquote() << name << "is missing: run scripts/install-deps";
    return path;
}

}  // namespace

// What `cmake --install` lays out: a program that starts from the prefix and the files by which
// the desktop finds, names and shows it.
class TestInstalledProgram : public QObject {
    Q_OBJECT
    QTemporaryDir prefix;

    QString installed(const QString& relative) const { return QDir(prefix.path()).filePath(relative); }
    QString data(const QString& relative) const { return installed(QStringLiteral(VELMOR_INSTALL_DATADIR "/") + relative); }

private slots:
    void initTestCase()
    {
        QVERIFY(prefix.isValid());
        const ProgramRun install = ProgramRun::of(QStringLiteral(VELMOR_CMAKE_COMMAND),
                                {"--install", VELMOR_BUILD_DIR, "--prefix", prefix.path()});
        QVERIFY2(install.finished && install.exitCode == 0, qPrintable(install.output));
    }

    void layout()
    {
        const QString id = AppIdentity::desktopId;
        QVERIFY(QFileInfo(installed(VELMOR_INSTALL_BINDIR "/velmor")).isExecutable());
        QVERIFY(QFileInfo::exists(installed(VELMOR_INSTALL_LIBDIR "/velmor/libvelmor_app.so")));
        QVERIFY(QFileInfo::exists(data("applications/" + id + ".desktop")));
        QVERIFY(QFileInfo::exists(data("metainfo/" + id + ".metainfo.xml")));
        QVERIFY(QFileInfo::exists(data("icons/hicolor/scalable/apps/" + id + ".svg")));
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
            // The size fills both places of the pattern, so 16 gives the directory 16x16.
            const QString png = data(QStringLiteral("icons/hicolor/%1x%1/apps/").arg(size) + id + ".png");
            // A missing or undecodable file loads as a null image of size 0 by 0, so the one size
            // comparison also covers existence and format.
            const QImage image(png);
            QVERIFY2(image.size() == QSize(size, size), qPrintable(png));
        }
        QSettings entry(data("applications/" + id + ".desktop"), QSettings::IniFormat);
        entry.beginGroup("Desktop Entry");
        QCOMPARE(entry.value("Icon").toString(), id);
        QCOMPARE(entry.value("Name").toString(), AppIdentity::displayName);
        QCOMPARE(entry.value("Exec").toString(), QStringLiteral("velmor"));
    }

    void programStartsFromThePrefix()
    {
        // Nothing but the prefix holds the library: the program must find it there.
        const ProgramRun velmor = ProgramRun::of(installed(VELMOR_INSTALL_BINDIR "/velmor"), {"--quit-after", "300"});
        QVERIFY(velmor.finished);
        QVERIFY2(velmor.exitCode == 0, qPrintable(velmor.output));
    }

    void desktopEntryValidates()
    {
        const QString validate = tool("desktop-file-validate");
        QVERIFY(!validate.isEmpty());
        // This validator can print warnings and still exit with 0, so the output has to be empty
        // as well.
        const ProgramRun check = ProgramRun::of(validate, {data("applications/" + AppIdentity::desktopId + ".desktop")});
        QVERIFY2(check.finished && check.exitCode == 0 && check.output.trimmed().isEmpty(), qPrintable(check.output));
    }

    void metainfoValidates()
    {
        const QString appstream = tool("appstreamcli");
        QVERIFY(!appstream.isEmpty());
        // With --no-net the check does not fetch the addresses named in the metainfo, so the
        // result does not depend on a network.
        const ProgramRun check = ProgramRun::of(appstream, {"validate", "--no-net", "--explain",
                                          data("metainfo/" + AppIdentity::desktopId + ".metainfo.xml")});
        QVERIFY2(check.finished && check.exitCode == 0, qPrintable(check.output));
    }
};

QTEST_GUILESS_MAIN(TestInstalledProgram)
#include "tst_installed_program.moc"
