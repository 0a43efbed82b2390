/*
 * Finds the deployment file, reads it and checks it, reporting what is wrong as a list of problems
 * in a DeploymentConfigLoad. load runs locate, loadFile and parse in that order, and the later
 * steps can also be called alone. parse gathers problems as it goes, so one run can report several
 * mistakes, and it hands over a configuration only when the list stayed empty.
 */
#include "core/config/deployment_config.h"

#include "core/json_parser.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

// A name added here becomes mandatory: parse rejects a file that lacks it.
const QStringList& DeploymentConfigLoader::endpointKeys() {
    static const QStringList keys = {
        "appSettings", "authSignIn", "authSignUp", "authTwoFactorVerify", "authState",
        "userConnectedAccounts", "userConnectedAccountsAdd", "userConnectedAccountsRevoke",
        "userConnectedAccountsRemove", "userConnectedAccountsSwitch", "chatConversations",
        "chatConversationsSearch", "chatConversation", "chatContacts", "chatMessages",
        "chatMessagesChanges", "chatMessage", "chatShared", "chatStickers", "chatReactionTypes",
        "chatReactionReact", "chatUploadPhoto", "chatUploadVideo", "chatUploadFile",
        "chatUploadVoiceNote", "chatCalls", "chatCallStart", "chatCallCheckNew",
        "chatCallCheckResponse", "chatCallAnswer", "chatCallDecline", "chatCallCancel",
        "chatCallEnd", "chatCallSettings", "userBlock", "userUnblock", "userBlocked", "userReport",
        "userReportCategories", "storiesList", "storiesPublish", "storiesView", "storiesReact",
        "storiesReply", "storiesViewers", "storiesReactions", "supportTickets",
        "supportTicketCreate", "supportTicketReply", "supportTicketUpdate",
    };
    return keys;
}

QString DeploymentConfigLoader::locate(const QStringList& arguments) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // The first match wins. A "--config" in last place has no value to take and is passed
        // over.
        if (arg == QLatin1String("--config") && i + 1 < arguments.size()) return arguments.at(i + 1);
        // "--config=" is nine characters long, so "--config=a.json" gives "a.json".
        if (arg.startsWith(QLatin1String("--config="))) return arg.mid(9);
    }
    const QString fromEnv = qEnvironmentVariable("VELMOR_CONFIG");
    if (!fromEnv.isEmpty()) return fromEnv;
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset and an empty variable look the same here, and both lead to .config under the home
    // directory.
    if (configHome.isEmpty()) configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/velmor/deployment.json");
}

DeploymentConfigLoad DeploymentConfigLoader::load(const QStringList& arguments) {
    return loadFile(locate(arguments));
}

DeploymentConfigLoad DeploymentConfigLoader::loadFile(const QString& path) {
    QFile file(path);
    // Tested apart from open() so that the user can tell a missing file from an unreadable one.
    if (!file.exists()) return {std::nullopt, path, {QStringLiteral("the file does not exist")}};
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt, path, {QStringLiteral("the file cannot be read: ") + file.errorString()}};
    }
    return parse(file.readAll(), path);
}

// path is only copied into the result, for messages; the content comes from text.
DeploymentConfigLoad DeploymentConfigLoader::parse(const QByteArray& text, const QString& path) {
    DeploymentConfigLoad result{std::nullopt, path, {}};
    const std::optional<Json> parsed = JsonParser::parseObject(text);
    if (!parsed) {
        result.problems << QStringLiteral("the file is not a JSON object");
        return result;
    }
    const Json& root = *parsed;
    DeploymentConfig config;
    auto readText = [&](const char* key, QString& out) {
        auto it = root.find(key);
        // Blanks alone count as empty, but an accepted value is stored untrimmed.
        if (it == root.end() || !it->is_string() || QString::fromStdString(it->get<std::string>()).trimmed().isEmpty()) {
            result.problems << QStringLiteral("\"%1\" is missing or empty").arg(QLatin1String(key));
            return;
        }
        out = QString::fromStdString(it->get<std::string>());
    };
    readText("baseUrl", config.baseUrl);
    readText("apiKey", config.apiKey);
    readText("signingSecret", config.signingSecret);

    auto endpoints = root.find("endpoints");
    if (endpoints == root.end() || !endpoints->is_object()) {
        result.problems << QStringLiteral("\"endpoints\" is missing or not an object");
        // With no endpoints object there are no keys to check, so parsing stops with the problems
        // found so far.
        return result;
    }
    QStringList missing;
    for (const QString& key : endpointKeys()) {
        auto it = endpoints->find(key.toStdString());
        // Presence and string type are what is required; an empty path string is accepted.
        if (it == endpoints->end() || !it->is_string()) {
            missing << key;
            continue;
        }
        config.endpoints[key] = QString::fromStdString(it->get<std::string>());
    }
    if (!missing.isEmpty()) {
        // The keys were collected first so that they share a single problem line.
        result.problems << QStringLiteral("endpoint keys missing: ") + missing.join(QStringLiteral(", "));
    }
    if (result.problems.isEmpty()) result.config = std::move(config);
    return result;
}
