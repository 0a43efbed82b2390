#pragma once

#include <QDBusVariant>
#include <QObject>

// Whether the desktop prefers dark: the portal's org.freedesktop.appearance color-scheme,
// followed as it changes; without a portal, the lightness of the system palette.
class SystemColorScheme : public QObject {
    Q_OBJECT
public:
    explicit SystemColorScheme(QObject* parent = nullptr);
    bool prefersDark() const { return prefersDark_; }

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
};
