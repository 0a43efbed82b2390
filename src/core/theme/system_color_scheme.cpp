#include "core/theme/system_color_scheme.h"

#include <QCoroDBusPendingCall>
#include <QCoroTask>
#include <QDBusError>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QtDebug>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// The portal may be started on demand by this very call.
constexpr int readTimeoutMs = 10000;

// The portal wraps the value in one or two variants depending on its version.
uint unwrap(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value.toUInt();
}

QCoro::Task<QDBusMessage> readScheme(QDBusConnection bus) {
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    read << appearance << colorSchemeKey;
    co_return co_await bus.asyncCall(read, readTimeoutMs);
}
}  // namespace

SystemColorScheme::SystemColorScheme(QObject* parent) : SystemColorScheme(QDBusConnection::sessionBus(), parent) {}

SystemColorScheme::SystemColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent), paletteDark_(paletteIsDark()), prefersDark_(paletteDark_) {
    if (!bus.isConnected()) return;
    // QtDBus finds the slot's argument types by name. QDBusVariant's name is registered only once
    // something has asked for its type id, which at start-up races with the bus's own thread:
    // without this the subscription failed now and then and no change was ever followed.
    qRegisterMetaType<QDBusVariant>("QDBusVariant");
    // Subscribed before the read is sent, so no change between the two is missed.
    following_ = bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                             SLOT(onSettingChanged(QString,QString,QDBusVariant)));
    if (!following_)
        qWarning().noquote() << "velmor: cannot follow the desktop's colour scheme:" << bus.lastError().message();
    [](QPointer<SystemColorScheme> self, QDBusConnection bus) -> QCoro::Task<void> {
        const QDBusMessage reply = co_await readScheme(bus);
        if (!self || self->changeSeen_ || reply.type() != QDBusMessage::ReplyMessage) co_return;
        self->apply(unwrap(reply.arguments().value(0)));
    }(this, bus);
}

void SystemColorScheme::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
    if (nameSpace != appearance || key != colorSchemeKey) return;
    changeSeen_ = true;
    apply(unwrap(value.variant()));
}

void SystemColorScheme::apply(uint scheme) {
    // 1 prefers dark, 2 prefers light, 0 says nothing: then the palette decides.
    const bool dark = scheme == 1 ? true : scheme == 2 ? false : paletteDark_;
    if (dark == prefersDark_) return;
    prefersDark_ = dark;
    Q_EMIT changed(dark);
}

bool SystemColorScheme::paletteIsDark() {
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}
