#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <functional>
#include <optional>

// The application's one bridge to desktop notifications: the freedesktop notification server on
// the session bus. Every bus call is asynchronous; nothing here blocks the UI thread.
class DesktopNotificationService : public QObject {
    Q_OBJECT
public:
    using ConversationSelectedHandler = std::function<void(const QString& conversationId)>;
    // Starts a program without waiting for it; false when it could not be started.
    using SettingsLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

    // The process-wide service over the session bus, made at first use.
    static DesktopNotificationService& instance();

    explicit DesktopNotificationService(QDBusConnection connection, QObject* parent = nullptr);

    // Takes over clicks with `onConversationSelected` at every call; reaches the server only until
    // it has answered once. Never fails.
    QCoro::Task<void> initialize(QString appName, ConversationSelectedHandler onConversationSelected);
    // Does nothing before a successful initialize. Never fails.
    QCoro::Task<void> showMessage(QString title, QString body, QString conversationId, QString messageId);
    // True while a notification server answers; none when none can be asked.
    QCoro::Task<std::optional<bool>> areNotificationsEnabled();
    // The bus has no permission prompt: the answer is the same as areNotificationsEnabled().
    QCoro::Task<std::optional<bool>> requestNotificationPermission();
    // Starts the desktop's notification settings; throws std::runtime_error
    // "Unable to open notification settings automatically." when none starts.
    QCoro::Task<void> openNotificationSettings();

    bool isInitialized() const { return initialized_; }
    void setSettingsLauncher(SettingsLauncher launcher);

private slots:
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    void handleNotificationResponse(const QString& payload);
    static int notificationIdFor(const QString& key);
    void remember(int notificationId, uint serverId, const QString& payload);
    void forget(uint serverId);

    QDBusConnection connection_;
    bool initialized_ = false;
    bool listening_ = false;
    bool bodyMarkup_ = false;
    ConversationSelectedHandler onConversationSelected_;
    SettingsLauncher settingsLauncher_;
    // Only notifications this service showed are answered: the server tells every client of every click.
    QHash<uint, QString> payloadByServerId_;
    QHash<int, uint> serverIdByNotificationId_;
    QList<uint> serverIdsOldestFirst_;
};
