/*
 * Shows chat messages as desktop notifications and turns a click on one back into the conversation
 * to open. initialize must succeed first: it subscribes to the server's signals and asks for its
 * capabilities, and until then showMessage returns without a call. showMessage sends Notify and
 * stores the id the server returns with a payload naming the conversation. A later ActionInvoked
 * signal finds that payload by id and passes the conversation to the handler. remember and forget
 * keep the three containers of ids in step.
 */
#include "core/platform/desktop_notification_service.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>
#include <QProcess>
#include <QVariantMap>
#include <QCoroDBusPendingCall>

#include <chrono>
#include <stdexcept>

#include "core/chat/chat_json_reader.h"
#include "core/platform/app_identity.h"
#include "translations/app_translations.h"

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
const QString payloadPrefix = QStringLiteral("conversation:");
const QString defaultAction = QStringLiteral("default");

// A server that stays silent this long gives an error message instead of a reply, which callers
// notice by its type.
constexpr int callTimeoutMs = 5000;
// Servers with persistent notifications may never report a close.
constexpr qsizetype maxRememberedNotifications = 256;

// The arguments are taken by value so that the coroutine holds its own copies while it waits. A
// failed call does not throw; it returns a message whose type is not ReplyMessage.
QCoro::Task<QDBusMessage> callServer(QDBusConnection connection, QString method, QVariantList arguments = {})
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsInterface, method);
    message.setArguments(arguments);
    const QDBusPendingCall call = connection.asyncCall(message, callTimeoutMs);
    co_return co_await call;
}

// Servers with body markup would otherwise render another member's text as markup.
QString escapeMarkup(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    // One pass over the source, so the ampersand of an inserted entity is not escaped again: "a<b
    // & c" becomes "a&lt;b &amp; c".
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

struct SettingsCommand {
    QString program;
    QStringList arguments;
};

// GNOME, then KDE Plasma 6 and 5.
const QList<SettingsCommand> settingsCommands = {
    {QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}},
    {QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
    {QStringLiteral("systemsettings5"), {QStringLiteral("kcm_notifications")}},
};

}  // namespace

DesktopNotificationService& DesktopNotificationService::instance()
{
    // The application object owns the service as its child. It must therefore exist before the
    // first call, and the returned reference must not be used after it is destroyed.
    static DesktopNotificationService* service =
        new DesktopNotificationService(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *service;
}

DesktopNotificationService::DesktopNotificationService(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection))
{
}

void DesktopNotificationService::setSettingsLauncher(SettingsLauncher launcher)
{
    settingsLauncher_ = std::move(launcher);
}

QCoro::Task<void> DesktopNotificationService::initialize(QString appName, ConversationSelectedHandler onConversationSelected)
{
    // The server shows the application's display name with each notification instead.
    Q_UNUSED(appName);
    // Stored before the early return, so a later call still replaces the handler when the server
    // has already answered.
    onConversationSelected_ = std::move(onConversationSelected);
    if (initialized_ || !connection_.isConnected())
        co_return;
    // Kept apart from initialized_: when GetCapabilities fails, the next initialize asks again
    // without subscribing again.
    if (!listening_) {
        // Listen before the first notification goes out, so that no early click is lost.
        listening_ = true;
        connection_.connect(notificationsService, notificationsPath, notificationsInterface,
                            QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint,QString)));
        connection_.connect(notificationsService, notificationsPath, notificationsInterface,
                            QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint,uint)));
    }
    // The service may be destroyed during the wait. `self` then turns null, and no member may be
    // touched after the co_await.
    const QPointer<DesktopNotificationService> self(this);
    const QDBusMessage reply = co_await callServer(connection_, QStringLiteral("GetCapabilities"));
    if (!self || reply.type() != QDBusMessage::ReplyMessage)
        co_return;
    // A reply without arguments yields an empty list here, which counts as no markup support.
    bodyMarkup_ = reply.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
    initialized_ = true;
}

QCoro::Task<void> DesktopNotificationService::showMessage(QString title, QString body, QString conversationId,
                                                          QString messageId)
{
    if (!initialized_)
        co_return;
    QString summary = ChatJsonReader::trimmed(title);
    if (summary.isEmpty())
        summary = AppTranslations::text(QStringLiteral("new_message"));
    QString text = ChatJsonReader::trimmed(body);
    if (text.isEmpty())
        text = AppTranslations::text(QStringLiteral("you_have_a_new_message"));
    // Only for servers that read markup; another would show the entity "&lt;" literally.
    if (bodyMarkup_)
        text = escapeMarkup(text);

    const int notificationId = notificationIdFor(messageId);
    const QString payload = payloadPrefix + conversationId;
    // QtDBus derives the wire type from the C++ type, so the uchar makes urgency the byte that the
    // notification specification asks for.
    const QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
        {QStringLiteral("category"), QStringLiteral("im.received")},
        {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
        // Lets the server show the product's name and icon and group by it.
        {QStringLiteral("desktop-entry"), AppIdentity::desktopId},
    };
    // The same message replaces its notification while the server still shows it.
    const uint replacesId = serverIdByNotificationId_.value(notificationId, 0);
    // The order and types follow Notify's signature: application name, replaced id, icon, summary,
    // body, actions, hints, timeout. A replaced id of 0 asks for a new notification, and a timeout
    // of -1 leaves the expiry to the server.
    const QVariantList arguments{AppIdentity::displayName,
                                 replacesId,
                                 AppIdentity::desktopId,
                                 summary,
                                 text,
                                 QStringList{defaultAction, AppTranslations::text(QStringLiteral("open"))},
                                 hints,
                                 -1};

    const QPointer<DesktopNotificationService> self(this);
    const QDBusMessage reply = co_await callServer(connection_, QStringLiteral("Notify"), arguments);
    if (!self || reply.type() != QDBusMessage::ReplyMessage)
        co_return;
    bool ok = false;
    // Zero is no valid notification id and would later read as "replace nothing", so it is not
    // remembered.
    const uint serverId = reply.arguments().value(0).toUInt(&ok);
    if (ok && serverId != 0)
        remember(notificationId, serverId, payload);
}

QCoro::Task<std::optional<bool>> DesktopNotificationService::areNotificationsEnabled()
{
    if (!connection_.isConnected())
        co_return std::nullopt;
    // No member is used after this wait, so no QPointer guard is needed.
    const QDBusMessage reply = co_await callServer(connection_, QStringLiteral("GetServerInformation"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return std::nullopt;
    co_return true;
}

QCoro::Task<std::optional<bool>> DesktopNotificationService::requestNotificationPermission()
{
    return areNotificationsEnabled();
}

QCoro::Task<void> DesktopNotificationService::openNotificationSettings()
{
    const SettingsLauncher launch = settingsLauncher_ ? settingsLauncher_ : [](const QString& program,
                                                                             const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    // Tried in order until one starts. With the default launcher, a program that is not installed
    // returns false and the next one is tried.
    for (const SettingsCommand& command : settingsCommands) {
        if (launch(command.program, command.arguments))
            co_return;
    }
    throw std::runtime_error("Unable to open notification settings automatically.");
}

void DesktopNotificationService::onActionInvoked(uint serverId, const QString& actionKey)
{
    // Also drops clicks on notifications that have been forgotten, since their conversation is no
    // longer known.
    if (actionKey != defaultAction || !payloadByServerId_.contains(serverId))
        return;
    handleNotificationResponse(payloadByServerId_.value(serverId));
}

void DesktopNotificationService::onNotificationClosed(uint serverId, uint reason)
{
    Q_UNUSED(reason);
    // From here on, showing the same message again finds no server id and sends 0, which makes a
    // new notification.
    forget(serverId);
}

void DesktopNotificationService::handleNotificationResponse(const QString& payload)
{
    if (!payload.startsWith(payloadPrefix))
        return;
    // "conversation:42" gives "42"; a payload with nothing after the prefix is dropped.
    const QString conversationId = ChatJsonReader::trimmed(QStringView(payload).mid(payloadPrefix.size()));
    if (conversationId.isEmpty() || !onConversationSelected_)
        return;
    // A copy: the handler may call initialize() and replace itself.
    const ConversationSelectedHandler handler = onConversationSelected_;
    handler(conversationId);
}

// Equal message ids give equal numbers within a run, which is how showMessage finds the
// notification to replace. An empty id takes the current time in microseconds instead, so messages
// without one do not share a fixed key.
int DesktopNotificationService::notificationIdFor(const QString& key)
{
    QString text = ChatJsonReader::trimmed(key);
    if (text.isEmpty()) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        text = QString::number(qint64(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    }
    // Clears the top bit so that the int is not negative: low bits 0x80000001 become 1.
    return int(qHash(text) & 0x7fffffff);
}

void DesktopNotificationService::remember(int notificationId, uint serverId, const QString& payload)
{
    // A replaced notification can keep its server id. It then gets the new payload but keeps its
    // place in the age order, and is not listed twice.
    if (!payloadByServerId_.contains(serverId))
        serverIdsOldestFirst_.append(serverId);
    payloadByServerId_.insert(serverId, payload);
    serverIdByNotificationId_.insert(notificationId, serverId);
    // The 257th id pushes out the first. The loop ends because each listed id also has a payload;
    // forget would return early for one without and leave the list as long as before.
    while (serverIdsOldestFirst_.size() > maxRememberedNotifications)
        forget(serverIdsOldestFirst_.first());
}

void DesktopNotificationService::forget(uint serverId)
{
    if (!payloadByServerId_.remove(serverId))
        return;
    serverIdsOldestFirst_.removeOne(serverId);
    // This table is keyed by notification id, so the server id has to be searched among the
    // values. erase returns the next position, hence no increment in that branch.
    for (auto it = serverIdByNotificationId_.begin(); it != serverIdByNotificationId_.end();) {
        if (it.value() == serverId)
            it = serverIdByNotificationId_.erase(it);
        else
            ++it;
    }
}
