/*
 * Shows a caption over a combo box and keeps the box in step with a device list, a stored id and a
 * loading flag. The constructor fills it through setValues, the same path later updates take, with
 * the device id as each entry's data. A user's choice is only reported through deviceChosen and
 * not stored apart from the box, so the next setValues selects whatever id it is given.
 */
#include "features/messenger/presentation/settings/device_dropdown.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/theme/field_dropdown_style.h"
#include "core/theme/app_neutral_colors.h"
#include "translations/app_translations.h"

DeviceDropdown::DeviceDropdown(AudioSettingsRules::DeviceKind kind, const QList<WorkspaceDevice>& devices,
                               const QString& storedId, bool isLoading, bool isDark, QWidget* parent)
    : QFrame(parent), kind_(kind), combo_(new QComboBox) {
    const QString label = AppTranslations::text(AudioSettingsRules::labelKey(kind));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* caption = new QLabel(label);
    caption->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;")
                               .arg(AppNeutralColors::mutedText(isDark).name()));
    caption->setBuddy(combo_);
    layout->addWidget(caption);

    combo_->setObjectName(QStringLiteral("device:") + AudioSettingsRules::labelKey(kind));
    combo_->setAccessibleName(label);
    combo_->setMinimumHeight(44);
    // The width hint follows 12 characters plus an icon, not the longest entry, so a long device
    // name does not widen the card.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(12);
    FieldDropdownStyle{AppNeutralColors::strongText(isDark), AppNeutralColors::mutedText(isDark),
                       AppNeutralColors::raisedSurface(isDark), AppNeutralColors::border(isDark),
                       AppColors::messengerAccentFor(isDark), isDark}
        .apply(combo_);
    layout->addWidget(combo_);
    setValues(devices, storedId, isLoading);
    // activated is sent for a user's pick and not for setCurrentIndex, so updates from code are
    // not reported as choices. It is also sent when the current entry is picked again.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (!loading_) Q_EMIT deviceChosen(combo_->itemData(index).toString());
    });
}

void DeviceDropdown::setValues(const QList<WorkspaceDevice>& devices, const QString& storedId, bool isLoading) {
    // Clearing and refilling move the current index, so the box's signals are held back until this
    // method returns.
    const QSignalBlocker quiet(combo_);
    const QList<AudioSettingsRules::DeviceOption> options = AudioSettingsRules::deviceOptions(kind_, devices);
    if (options != options_ || combo_->count() == 0) {
        options_ = options;
        combo_->clear();
        for (const AudioSettingsRules::DeviceOption& option : options) combo_->addItem(option.text, option.value);
    }
    QStringList values;
    for (const WorkspaceDevice& device : devices) values.append(device.id);
    // findData returns -1 when nothing matches, and qMax turns that into the default entry. With
    // devices a and b, a stored b gives index 2 and an unlisted c gives 0.
    const int index = qMax(0, combo_->findData(AudioSettingsRules::normalizedValue(storedId, values)));
    if (combo_->currentIndex() != index) combo_->setCurrentIndex(index);
    loading_ = isLoading;
    combo_->setEnabled(!isLoading);
}

QString DeviceDropdown::selectedValue() const { return combo_->currentData().toString(); }
