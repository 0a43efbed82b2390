#include "features/messenger/presentation/settings/device_dropdown.h"

#include <QComboBox>
#include <QLabel>
#include <QAbstractItemView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "translations/app_translations.h"

namespace {

// A styled field loses the platform's arrow; this one draws its own.
class ArrowComboBox : public QComboBox {
public:
    explicit ArrowComboBox(bool isDark) : dark_(isDark) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QComboBox::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int size = 18;
        const int x = layoutDirection() == Qt::RightToLeft ? 12 : width() - 12 - size;
        AppIcon::paint(painter, QRectF(x, (height() - size) / 2.0, size, size), AppIconGlyph::expandMore,
                       isEnabled() ? AppNeutralColors::strongText(dark_) : AppNeutralColors::mutedText(dark_));
    }

private:
    bool dark_;
};

}  // namespace

DeviceDropdown::DeviceDropdown(AudioSettingsRules::DeviceKind kind, const QList<WorkspaceDevice>& devices,
                               const QString& storedId, bool isLoading, bool isDark, QWidget* parent)
    : QFrame(parent), kind_(kind), combo_(new ArrowComboBox(isDark)) {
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
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(12);
    const QColor text = AppNeutralColors::strongText(isDark);
    const QColor surface = AppNeutralColors::raisedSurface(isDark);
    combo_->setStyleSheet(
        QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: 12px;"
                       " padding: %6; }"
                       "QComboBox:focus { border: 2px solid %4; }"
                       "QComboBox:disabled { color: %5; }"
                       "QComboBox::drop-down { border: none; width: 28px; }"
                       "QComboBox QAbstractItemView { color: %1; background: %2; border: none; outline: none;"
                       " selection-background-color: %4; selection-color: white; }"
                       "QComboBox QAbstractItemView::item { min-height: 32px; padding: 0 10px; }")
            .arg(text.name(), surface.name(), AppNeutralColors::border(isDark).name(),
                 AppColors::messengerAccentFor(isDark).name(), AppNeutralColors::mutedText(isDark).name(),
                 // Room for the arrow at the end.
                 combo_->isRightToLeft() ? QStringLiteral("10px 14px 10px 40px") : QStringLiteral("10px 40px 10px 14px")));
    // Items take the sheet's sizes only through a styled delegate; the popup's frame is a window
    // of its own and needs the field's colours too.
    combo_->setItemDelegate(new QStyledItemDelegate(combo_));
    combo_->view()->window()->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2;")
                                                .arg(surface.name(), AppNeutralColors::border(isDark).name()));
    layout->addWidget(combo_);
    setValues(devices, storedId, isLoading);
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (!loading_) Q_EMIT deviceChosen(combo_->itemData(index).toString());
    });
}

void DeviceDropdown::setValues(const QList<WorkspaceDevice>& devices, const QString& storedId, bool isLoading) {
    const QSignalBlocker quiet(combo_);
    const QList<AudioSettingsRules::DeviceOption> options = AudioSettingsRules::deviceOptions(kind_, devices);
    if (options != options_ || combo_->count() == 0) {
        options_ = options;
        combo_->clear();
        for (const AudioSettingsRules::DeviceOption& option : options) combo_->addItem(option.text, option.value);
    }
    QStringList values;
    for (const WorkspaceDevice& device : devices) values.append(device.id);
    const int index = qMax(0, combo_->findData(AudioSettingsRules::normalizedValue(storedId, values)));
    if (combo_->currentIndex() != index) combo_->setCurrentIndex(index);
    loading_ = isLoading;
    combo_->setEnabled(!isLoading);
}

QString DeviceDropdown::selectedValue() const { return combo_->currentData().toString(); }
