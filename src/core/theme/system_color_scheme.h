#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

// Whether the desktop prefers dark: the portal's org.freedesktop.appearance color-scheme,
// followed as it changes; without a portal, the lightness of the system palette.
class SystemColorScheme : public QObject {
    Q_OBJECT
public:
    explicit SystemColorScheme(QObject* parent = nullptr);
    SystemColorScheme(QDBusConnection connection, QObject* parent);
    bool prefersDark() const { return prefersDark_; }
    // False when the bus refused the change signal's subscription: only the first read counts then.
    bool isFollowingChanges() const { return following_; }

Q_SIGNALS:
    void changed(bool prefersDark);

private Q_SLOTS:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void apply(uint scheme);
    static bool paletteIsDark();
    // Read before the application applies a palette of its own.
    bool paletteDark_ = false;
    bool prefersDark_ = false;
    bool following_ = false;
    // A change that arrived before the answer to the first read is newer than that answer.
    bool changeSeen_ = false;
};
