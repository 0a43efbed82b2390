/*
 * Dresses a combo box as one of the form's input fields. The frame draws the surroundings and a
 * separate label supplies the arrow, while the combo box keeps the choice and its popup. Each item
 * holds a fixed value as data and a translated text, so a change of language leaves the choice
 * alone. A pick by the user goes out as genderChosen; setGender() changes the choice silently.
 */
#include "features/auth/presentation/widgets/sign_up_gender_selector.h"

#include "core/theme/app_icon.h"
#include "core/theme/dropdown_accessible.h"
#include "features/auth/presentation/widgets/input_frame.h"
#include "translations/app_translations.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

SignUpGenderSelector::SignUpGenderSelector(QWidget* parent)
    : QWidget(parent), combo_(new QComboBox), arrow_(new QLabel) {
    // Built in the body because frame_ is declared before combo_: in the initializer list it would
    // be made while combo_ still had no value.
    frame_ = new InputFrame(AppIconGlyph::people, combo_, this);
    combo_->setObjectName(QStringLiteral("genderSelector"));
    // The texts stay empty until retranslate(), which fills them by index, so the order here has
    // to match the order there.
    combo_->addItem(QString(), QStringLiteral("1"));
    combo_->addItem(QString(), QStringLiteral("2"));
    QFont f = combo_->font();
    f.setPixelSize(15);
    combo_->setFont(f);
    arrow_->setFixedSize(20, 20);
    // Lets a press on the arrow go through to the frame, whose pressed signal opens the popup.
    arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame_->setTrailing(arrow_);
    frame_->setCursor(Qt::PointingHandCursor);
    connect(frame_, &InputFrame::pressed, combo_, &QComboBox::showPopup);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
    // QComboBox emits activated for a choice by the user, even of the item already selected, but
    // not for setCurrentIndex(). An owner can therefore answer genderChosen with setGender()
    // without a loop.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        const QString value = combo_->itemData(index).toString();
        if (!value.isEmpty()) Q_EMIT genderChosen(value);
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    DropdownAccessible::enable(combo_);
    retranslate();
}

// "2" selects index 1. For an unknown value findData() gives -1 and the current choice stays.
void SignUpGenderSelector::setGender(const QString& value) {
    const int index = combo_->findData(value);
    if (index >= 0) combo_->setCurrentIndex(index);
}

// A combo box selects its first item when it is added, so this gives "1" until something else is
// chosen.
QString SignUpGenderSelector::gender() const { return combo_->currentData().toString(); }

void SignUpGenderSelector::retranslate() {
    combo_->setItemText(0, AppTranslations::text(QStringLiteral("male")));
    combo_->setItemText(1, AppTranslations::text(QStringLiteral("female")));
    combo_->setAccessibleName(AppTranslations::text(QStringLiteral("gender")));
}

void SignUpGenderSelector::applyLook(const LoginLook& look) {
    frame_->applyLook(look);
    arrow_->setPixmap(AppIcon::pixmap(AppIconGlyph::expandMore, 20, look.mutedText, devicePixelRatioF()));
    const QColor popup = look.dark ? QColor(0x11, 0x1B, 0x2B) : QColor(Qt::white);
    // The box is transparent to let the frame show, and its own arrow has no width because arrow_
    // replaces it. The popup needs a solid background. HexArgb keeps the alpha of the selection
    // colour, which plain name() would drop.
    combo_->setStyleSheet(
        QStringLiteral("QComboBox { background: transparent; border: none; padding: 0px; color: %1; }"
                       "QComboBox::drop-down { border: none; width: 0px; }"
                       "QComboBox::down-arrow { image: none; width: 0px; }"
                       "QComboBox QAbstractItemView { background: %2; color: %1; border: 1px solid %3;"
                       " selection-background-color: %4; selection-color: %1; outline: 0; padding: 4px; }")
            .arg(look.strongText.name(), popup.name(), look.border.name(), look.primaryAt(0.18).name(QColor::HexArgb)));
}
