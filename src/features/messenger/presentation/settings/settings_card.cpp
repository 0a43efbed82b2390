/*
 * Builds a bordered card with a heading, a subtitle and an empty column that callers fill through
 * content(). Texts and colours are set once in the constructor and have no setter, so new wording
 * or another palette takes a new card.
 */
#include "features/messenger/presentation/settings/settings_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_neutral_colors.h"

SettingsCard::SettingsCard(const QString& title, const QString& subtitle, bool isDark, QWidget* parent)
    : QFrame(parent), content_(new QVBoxLayout) {
    setObjectName(QStringLiteral("settingsCard"));
    setStyleSheet(QStringLiteral("#settingsCard { background: %1; border: 1px solid %2; border-radius: 20px; }")
                      .arg(AppNeutralColors::panelCard(isDark).name(QColor::HexArgb),
                           AppNeutralColors::border(isDark).name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->setSpacing(4);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("settingsCardTitle"));
    // Plain text keeps any markup in the title literal instead of rendering it.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont font = heading->font();
    font.setBold(true);
    // A 10 point label font gives a 12 point title.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    heading->setFont(font);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::strongText(isDark).name()));
    auto* sub = new QLabel(subtitle);
    sub->setTextFormat(Qt::PlainText);
    sub->setWordWrap(true);
    sub->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::mutedText(isDark).name()));
    layout->addWidget(heading);
    layout->addWidget(sub);
    layout->addSpacing(14);
    // The outer layout already insets the card's edges, so the column adds no margins of its own.
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(14);
    // content_ was created without a parent; adding it here makes the card's layout its owner.
    layout->addLayout(content_);
}
