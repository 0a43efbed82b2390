/*
 * Checks that the colour scheme client reads the desktop's setting and follows its changes over
 * D-Bus. A fake portal on the session bus answers reads and emits change signals, while the client
 * runs either in this process on a connection of its own or in a child process started from this
 * same program. The portal object is shared by the tests, so init() puts its state back before
 * each one. The tests need a session bus on which nobody else owns the portal's name.
 */
#include "core/theme/system_color_scheme.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <cstring>
#include "support/patient_waits.h"

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
constexpr uint prefersDark = 1;
constexpr uint prefersLight = 2;
const char childOption[] = "--color-scheme-child";

// The part of the desktop portal that the client reads and listens to.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = prefersLight;
    // Read is answered only by answerHeldRead() while this is set.
    bool holdReads = false;
    // The call kept back by Read(), from which the late reply is built; it stays an invalid
    // message until a read arrives.
    QDBusMessage heldRead;

    // Stores the value before announcing it, so a client that reads after the signal gets the same
    // answer.
    void flip(uint value) {
        scheme = value;
        Q_EMIT SettingChanged(appearance, colorSchemeKey, QDBusVariant(value));
    }
    // Answers with the value given here, not with scheme, so a test can deliver an outdated answer
    // after a change. The value is wrapped twice, just as Read() wraps it.
    void answerHeldRead(uint value) {
        QDBusConnection::sessionBus().send(heldRead.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))))));
    }

public Q_SLOTS:
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        Q_UNUSED(nameSpace);
        Q_UNUSED(key);
        if (holdReads) {
            // Tells Qt not to send the return value, so the empty one below never reaches the
            // caller.
            setDelayedReply(true);
            heldRead = message();
            return {};
        }
        // Newer portals wrap the value twice.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

Q_SIGNALS:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

// A fresh process that follows the scheme the way the client does at start-up, so that every
// run meets the bus for the first time: prints "subscribed", then "dark" or "light" per change.
int runChild(int argc, char** argv) {
    // The constructor takes argv with the child option still in it; the option only serves main()
    // in choosing this path.
    QGuiApplication application(argc, argv);
    SystemColorScheme scheme;
    QObject::connect(&scheme, &SystemColorScheme::changed, [](bool dark) {
        std::printf("%s\n", dark ? "dark" : "light");
        // Standard output is a pipe here and would be buffered, so without the flush the parent
        // would wait for a line still held in this process.
        std::fflush(stdout);
    });
    // Printed after the connection to changed is made, so the parent flips the scheme only once a
    // change can be reported.
    std::printf("subscribed %d\n", scheme.isFollowingChanges() ? 1 : 0);
    std::fflush(stdout);
    return QGuiApplication::exec();
}

}  // namespace

class TestSystemColorScheme : public QObject {
    Q_OBJECT
    FakePortal portal;

private Q_SLOTS:
    void initTestCase() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), "needs a session bus: run under dbus-run-session");
        // The object is registered before the name, so whoever sees the name appear can already
        // call it. Exporting the signals is what carries SettingChanged onto the bus.
        QVERIFY(bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY2(bus.registerService(portalService), "another portal owns the name");
    }
    void init() {
        portal.scheme = prefersLight;
        portal.holdReads = false;
    }

    // Every start follows a change made right after it: the subscription used to be missing in
    // some starts, and those never followed the desktop again.
    void everyStartFollowsChanges() {
        // Ten fresh processes, because a subscription lost only in some starts could slip past a
        // single one.
        for (int start = 1; start <= 10; ++start) {
            portal.scheme = prefersLight;
            QProcess child;
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({QString::fromLatin1(childOption)});
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start();
            QByteArray output;
            // Adds what has arrived since the last call to everything before it, so a word split
            // over two reads is still found.
            auto read = [&] {
                output += child.readAllStandardOutput();
                return output;
            };
            // Waiting runs this process's event loop, which the portal needs to answer the child's
            // calls.
            QVERIFY2(QTest::qWaitFor([&] { return read().contains("subscribed"); }, VelmorTest::patienceMs), qPrintable(QString::number(start)));
            QVERIFY2(output.contains("subscribed 1"), output.constData());
            portal.flip(prefersDark);
            const bool followed = QTest::qWaitFor([&] { return read().contains("dark"); }, 5000);
            // The child is ended before the result is checked, since a failing check leaves the
            // function at once.
            child.kill();
            child.waitForFinished();
            QVERIFY2(followed, qPrintable(QStringLiteral("start %1 missed the change: %2").arg(start).arg(QString::fromLatin1(output))));
        }
    }

    void followsBothWays() {
        // The portal lives on the default session connection; a second, named one makes the client
        // a separate peer on the bus.
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("scheme-both-ways"));
        portal.scheme = prefersDark;
        SystemColorScheme scheme(client, nullptr);
        // Waits for the first read to be answered, so the spy below counts only the changes made
        // by flip().
        QTRY_VERIFY(scheme.prefersDark());
        QSignalSpy changes(&scheme, &SystemColorScheme::changed);
        portal.flip(prefersLight);
        QTRY_COMPARE(changes.count(), 1);
        QVERIFY(!scheme.prefersDark());
        portal.flip(prefersDark);
        QTRY_COMPARE(changes.count(), 2);
        QVERIFY(scheme.prefersDark());
        QDBusConnection::disconnectFromBus(QStringLiteral("scheme-both-ways"));
    }

    // The answer to the first read was sent before a change that overtook it on the way here.
    void changeBeforeTheFirstAnswerWins() {
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("scheme-overtaken"));
        portal.holdReads = true;
        portal.heldRead = QDBusMessage();
        SystemColorScheme scheme(client, nullptr);
        // A method call here means the client's read has arrived and is being held, so the flip
        // below is sure to come before its answer.
        QTRY_VERIFY(portal.heldRead.type() == QDBusMessage::MethodCallMessage);
        portal.flip(prefersDark);
        QTRY_VERIFY(scheme.prefersDark());
        portal.answerHeldRead(prefersLight);
        // Dark is already the state, so the late light answer needs time to arrive before the
        // check can mean anything.
        QTest::qWait(200);
        QVERIFY(scheme.prefersDark());
        QDBusConnection::disconnectFromBus(QStringLiteral("scheme-overtaken"));
    }
};

int main(int argc, char** argv) {
    // The child option is looked for before QtTest sees the arguments, as QtTest would reject one
    // it does not know.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], childOption) == 0) return runChild(argc, argv);
    QGuiApplication application(argc, argv);
    TestSystemColorScheme test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_system_color_scheme.moc"
