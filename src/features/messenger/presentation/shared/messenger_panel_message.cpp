/*
 * Builds a column of two word-wrapped labels, held in the middle of the panel by stretches, and
 * fills it through setValues. The labels themselves store the texts, which title() and subtitle()
 * read back. The colours are kept apart from the texts, so a new message in the same theme only
 * changes the labels.
 */
#include "features/messenger/presentation/shared/messenger_panel_message.h"

#include "core/theme/app_neutral_colors.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

MessengerPanelMessage::MessengerPanelMessage(const QString& title, const QString& subtitle, bool isDark,
                                             QWidget* parent)
    : QWidget(parent), title_(new QLabel), subtitle_(new QLabel) {
    setObjectName(QStringLiteral("panelMessage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addStretch();
    auto* column = new QWidget;
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QLabel* label : {title_, subtitle_}) {
        // Markup in a message is shown as typed, not interpreted.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    title_->setObjectName(QStringLiteral("panelMessageTitle"));
    subtitle_->setObjectName(QStringLiteral("panelMessageSubtitle"));
    QFont headline = title_->font();
    headline.setPixelSize(24);
    headline.setWeight(QFont::Bold);
    title_->setFont(headline);
    QFont medium = subtitle_->font();
    medium.setPixelSize(16);
    medium.setWeight(QFont::Medium);
    subtitle_->setFont(medium);
    // Centred by stretches, not by alignment, so the wrapped subtitle gets its full height.
    auto* row = new QHBoxLayout;
    row->addStretch(0);
    // The column takes the whole width until it reaches its maximum, then the sides share the
    // rest: a 600-pixel panel has 568 inside its margins, so 420 for the column and 74 on each
    // side.
    row->addWidget(column, 1);
    row->addStretch(0);
    outer->addLayout(row);
    outer->addStretch();
    setValues(title, subtitle, isDark);
}

void MessengerPanelMessage::setValues(const QString& title, const QString& subtitle, bool isDark) {
    title_->setText(title);
    subtitle_->setText(subtitle);
    // A hidden label takes no room in the layout, so a title alone stays centred.
    subtitle_->setVisible(!subtitle.isEmpty());
    // Style sheets are costly to apply: only when the theme changes.
    if (styled_ && dark_ == isDark) return;
    // Lets the first call through: dark_ starts as false, so a light panel would otherwise never
    // get its colours.
    styled_ = true;
    dark_ = isDark;
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::strongText(isDark).name()));
    subtitle_->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::mutedText(isDark).name()));
}

QString MessengerPanelMessage::title() const { return title_->text(); }
QString MessengerPanelMessage::subtitle() const { return subtitle_->text(); }
