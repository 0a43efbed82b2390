// velmor-devserver: runs the stand-in server as a process, for trying the client with sample data.

#include "dev_server.h"
#include "dev_server_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Turns the command line into one configured DevServer and runs it on the Qt event loop. Options
// are checked one group at a time, and the first bad value ends main through fail() before the
// server listens. Settings are applied before listen(), so the first request already meets the
// chosen credentials, data and faults; the client config and the printed address come after it,
// because they need the bound port. Progress goes to stdout through say(), which flushes each line
// so that a process reading a pipe sees it at once.
void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Returns the exit code 1 so that main can report and leave in a single statement. Writing to
// stderr keeps errors apart from the progress and request lines on stdout.
int fail(const QString& message) {
    std::fputs(qPrintable(QStringLiteral("velmor-devserver: ") + message + QLatin1Char('\n')), stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to exist before the server, whose sockets and timers need the event loop. Being declared
    // first, it is also destroyed last.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmor-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback stand-in for the Velmor site's server, with demo data."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Seed data file (default: the built-in demo data)."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption configOption(QStringLiteral("write-client-config"),
                                          QStringLiteral("Write the client's deployment file for this server."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption keyOption(QStringLiteral("api-key"), QStringLiteral("Fixed API key (default: random)."),
                                       QStringLiteral("K"));
    const QCommandLineOption secretOption(QStringLiteral("signing-secret"),
                                          QStringLiteral("Fixed signing secret (default: random)."), QStringLiteral("S"));
    const QCommandLineOption generateOption(QStringLiteral("generate-messages"),
                                            QStringLiteral("Add one conversation with N messages, for benchmarks."),
                                            QStringLiteral("N"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not print one line per request."));
    const QCommandLineOption noAutoReplyOption(QStringLiteral("no-auto-reply"),
                                               QStringLiteral("Demo members do not answer messages or calls."));
    const QCommandLineOption ambientOption(QStringLiteral("ambient-messages"),
                                           QStringLiteral("Every N seconds someone writes to the member who signed in last (0: never)."),
                                           QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption declineOption(QStringLiteral("decline-calls"),
                                           QStringLiteral("Demo members who pick up a call decline it."));
    const QCommandLineOption ambientCallsOption(QStringLiteral("ambient-calls"),
                                                QStringLiteral("Every N seconds someone rings the member who signed in last (0: never)."),
                                                QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption dropAfterOption(QStringLiteral("fault-rate-drop-after"),
                                             QStringLiteral("Share of requests (0 to 1) handled, then closed without a reply."),
                                             QStringLiteral("P"), QStringLiteral("0"));
    const QCommandLineOption internalErrorOption(QStringLiteral("fault-rate-500"),
                                                 QStringLiteral("Share of requests (0 to 1) answered 500 without being handled."),
                                                 QStringLiteral("P"), QStringLiteral("0"));
    const QCommandLineOption faultSeedOption(QStringLiteral("fault-seed"),
                                             QStringLiteral("Seed of the random faults, so a run can be played again."),
                                             QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({portOption, dataOption, configOption, keyOption, secretOption, generateOption, quietOption,
                       noAutoReplyOption, ambientOption, declineOption, ambientCallsOption, dropAfterOption,
                       internalErrorOption, faultSeedOption});
    // Ends the process by itself for --help and for unknown options, so the code below sees only
    // options declared above.
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The upper bound protects the quint16 cast at listen(): 65536 would wrap to 0 and silently
    // pick a free port. Negative numbers and text already fail in toUInt.
    if (!ok || port > 65535) return fail(QStringLiteral("--port needs a number from 0 to 65535"));

    Json seed;
    if (parser.isSet(dataOption)) {
        QString error;
        auto loaded = DevServer::readSeedFile(parser.value(dataOption), &error);
        if (!loaded) return fail(error);
        seed = *loaded;
    } else {
        seed = DevServer::embeddedSeed();
    }
    DevServer server(seed);
    // A constructor cannot return a failure, so a seed that parsed but did not load shows up only
    // here.
    if (!server.seedError().isEmpty()) return fail(QStringLiteral("bad seed data: ") + server.seedError());
    // Comparing the two flags with != is true when exactly one option was given. Both or neither
    // pass, and with neither the server keeps its random pair.
    if (parser.isSet(keyOption) != parser.isSet(secretOption)) {
        return fail(QStringLiteral("--api-key and --signing-secret go together"));
    }
    if (parser.isSet(keyOption)) {
        // isSet() is also true for an option given with an empty value, such as "--api-key=", so
        // emptiness needs its own check.
        if (parser.value(keyOption).isEmpty() || parser.value(secretOption).isEmpty()) {
            return fail(QStringLiteral("--api-key and --signing-secret must not be empty"));
        }
        server.setCredentials(parser.value(keyOption), parser.value(secretOption));
    }
    if (parser.isSet(generateOption)) {
        // Reuses `ok` from the port check; each conversion overwrites it, so it must be tested
        // before the next one.
        const int count = parser.value(generateOption).toInt(&ok);
        if (!ok || count < 0 || count > 1000000) return fail(QStringLiteral("--generate-messages needs a count up to 1000000"));
        const qint64 id = server.generateMessages(count);
        say(QStringLiteral("generated conversation %1 with %2 messages").arg(id).arg(count));
    }
    // Auto-reply starts off in DevServer but is on by default in this program, hence the negated
    // option.
    server.setAutoReply(!parser.isSet(noAutoReplyOption));
    // When the option is absent, value() gives its declared default "0", which parses and leaves
    // the timer off.
    const int ambientSeconds = parser.value(ambientOption).toInt(&ok);
    if (!ok || ambientSeconds < 0 || ambientSeconds > 86400) return fail(QStringLiteral("--ambient-messages needs seconds from 0 to 86400"));
    server.setAmbientMessages(ambientSeconds);
    server.setDeclineCalls(parser.isSet(declineOption));
    const int ambientCallSeconds = parser.value(ambientCallsOption).toInt(&ok);
    if (!ok || ambientCallSeconds < 0 || ambientCallSeconds > 86400) return fail(QStringLiteral("--ambient-calls needs seconds from 0 to 86400"));
    server.setAmbientCalls(ambientCallSeconds);
    // Separate flags, because all three values are converted before the first check; a shared one
    // would keep only the last result.
    bool dropOk = false, errorOk = false, seedOk = false;
    const double dropAfter = parser.value(dropAfterOption).toDouble(&dropOk);
    const double internalError = parser.value(internalErrorOption).toDouble(&errorOk);
    const uint faultSeed = parser.value(faultSeedOption).toUInt(&seedOk);
    // Both shares are taken from the same requests, so their sum is limited too: 0.5 with 0.5
    // passes, while 0.7 with 0.5 is refused although each is in range. With neither negative, the
    // sum also caps each at 1.
    if (!dropOk || !errorOk || dropAfter < 0 || internalError < 0 || dropAfter + internalError > 1)
        return fail(QStringLiteral("--fault-rate-drop-after and --fault-rate-500 need shares from 0 to 1, together at most 1"));
    if (!seedOk) return fail(QStringLiteral("--fault-seed needs a whole number"));
    server.setRandomFaults(dropAfter, internalError, faultSeed);
    server.setVerbose(!parser.isSet(quietOption));

    if (!server.listen(quint16(port))) return fail(QStringLiteral("cannot listen on port %1: %2").arg(port).arg(server.errorString()));
    // Must follow listen(): the file holds the base URL, and with port 0 the real port is known
    // only once the socket is bound.
    if (parser.isSet(configOption)) {
        QString error;
        if (!server.writeClientConfig(parser.value(configOption), &error)) {
            return fail(QStringLiteral("cannot write %1: %2").arg(parser.value(configOption), error));
        }
        say(QStringLiteral("client config written to %1").arg(parser.value(configOption)));
    }

    QStringList accounts;
    for (const auto& [id, member] : server.store().members()) {
        // Marks the accounts whose sign-in also needs the code printed below.
        accounts << (member.twoFactor ? member.userName + QStringLiteral(" (two-factor)") : member.userName);
    }
    say(QStringLiteral("demo accounts: %1").arg(accounts.join(QStringLiteral(", "))));
    say(QStringLiteral("passwords: the \"password\" fields of the seed data (server/data/demo.json by default)"));
    say(QStringLiteral("two-factor code: %1").arg(server.twoFactorCode()));
    // Printed last, so a script waiting for this line finds the port open and any client config
    // already written.
    say(QStringLiteral("listening on %1").arg(server.baseUrl()));
    return app.exec();
}
