/*
 * Builds a header row and leaves the column below it open for one content widget. Whether a count
 * was given decides the header's form: with it come the count label and the see-all button,
 * without it the title stands alone. Clicks on the button leave as seeAllRequested().
 */
#include "features/messenger/presentation/contact_info/panel_section.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PanelSection::PanelSection(const QString& title, std::optional<qint64> count, bool seeAllActive, bool isDark,
                           QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)), seeAllActive_(seeAllActive) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    titleLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 15px;")
                                  .arg(AppNeutralColors::strongText(isDark).name()));
    header->addWidget(titleLabel);
    // Tests for presence, not for the value, so a count of 0 still shows "0" and its link. Without
    // a count, count_ and seeAll_ stay null, which callers of seeAllButton() must expect.
    if (count) {
        count_ = new QLabel(QString::number(*count), this);
        count_->setObjectName(QStringLiteral("sectionCount"));
        // The bare number says what it counts.
        count_->setAccessibleName(title + QStringLiteral(": ") + count_->text());
        count_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AppNeutralColors::mutedText(isDark).name()));
        header->addWidget(count_);
        header->addStretch(1);
        seeAll_ = new QPushButton(AppTranslations::text(QStringLiteral("see_all")), this);
        seeAll_->setObjectName(QStringLiteral("seeAll"));
        seeAll_->setFlat(true);
        seeAll_->setAccessibleName(title + QStringLiteral(": ") + seeAll_->text());
        QColor color = seeAllActive ? AppColors::messengerAccentFor(isDark) : AppNeutralColors::mutedText(isDark);
        if (!seeAllActive) color.setAlphaF(0.55);
        // The focus rule swaps one pixel of padding for the 1-pixel border, 2 and 4 becoming 1 and
        // 3, so the text does not shift on focus. The colour is written with its alpha because a
        // plain name() would drop the fading set above.
        seeAll_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; border: none; padding: 2px 4px; }"
                                              "QPushButton:focus { border: 1px solid %1; border-radius: 6px; padding: 1px 3px; }")
                                   .arg(color.name(QColor::HexArgb)));
        seeAll_->setCursor(seeAllActive ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // An inactive link is announced as unavailable rather than as a button that does nothing.
        seeAll_->setEnabled(seeAllActive);
        connect(seeAll_, &QPushButton::clicked, this, [this] {
            if (seeAllActive_) Q_EMIT seeAllRequested();
        });
        header->addWidget(seeAll_);
    } else {
        header->addStretch(1);
    }
    column_->addLayout(header);
}

// Adding the widget to the column makes this section its parent and so its owner. Each call
// appends below what is there, while content() returns the latest widget.
void PanelSection::setContent(QWidget* content) {
    content_ = content;
    column_->addWidget(content);
}

// Empty for a section built without a count, which differs from "0" for an empty one.
QString PanelSection::countText() const { return count_ ? count_->text() : QString(); }
