#pragma once

#include <QFrame>

#include "features/messenger/presentation/settings/audio_settings_rules.h"

class QComboBox;

// One device choice spanning the card: the label over a rounded drop-down whose first entry is
// the system default. Shown disabled, and choosing does nothing, while devices load.
class DeviceDropdown : public QFrame {
    Q_OBJECT
public:
    DeviceDropdown(AudioSettingsRules::DeviceKind kind, const QList<WorkspaceDevice>& devices,
                   const QString& storedId, bool isLoading, bool isDark, QWidget* parent = nullptr);

    // New values in place: the field, and an open list, stay; the entries are refilled only
    // when they differ.
    void setValues(const QList<WorkspaceDevice>& devices, const QString& storedId, bool isLoading);

    AudioSettingsRules::DeviceKind kind() const { return kind_; }
    QComboBox* comboBox() const { return combo_; }
    QString selectedValue() const;

Q_SIGNALS:
    void deviceChosen(const QString& value);

private:
    AudioSettingsRules::DeviceKind kind_;
    QComboBox* combo_;
    QList<AudioSettingsRules::DeviceOption> options_;
    bool loading_ = false;
};
