#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// Which server, with which key, secret and paths. Given at start, never compiled in.
struct DeploymentConfig {
    QString baseUrl;
    QString apiKey;
    QString signingSecret;
    std::map<QString, QString> endpoints;
};

// The outcome of finding and reading the deployment file.
struct DeploymentConfigLoad {
    std::optional<DeploymentConfig> config;
    QString path;           // the file that was (or would have been) read
    QStringList problems;   // what is missing or wrong, for the user
};

class DeploymentConfigLoader {
public:
    // The 50 endpoint keys the client addresses.
    static const QStringList& endpointKeys();

    // `--config FILE`, else $VELMOR_CONFIG, else $XDG_CONFIG_HOME/velmor/deployment.json.
    static QString locate(const QStringList& arguments);
    static DeploymentConfigLoad load(const QStringList& arguments);
    static DeploymentConfigLoad loadFile(const QString& path);
    static DeploymentConfigLoad parse(const QByteArray& text, const QString& path);
};
