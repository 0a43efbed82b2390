/*
 * Lays out a mark, a wrapped bold message and a stretch in one row, with widgets from addTrailing
 * behind the stretch. The constructor picks the mark once, an icon when a glyph is given and a
 * spinner otherwise; neither it nor the message has a setter.
 */
#include "features/messenger/presentation/settings/settings_notice.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"

SettingsNotice::SettingsNotice(std::optional<AppIconGlyph> glyph, const QString& message, bool isDark,
                               std::optional<QColor> markColor, QWidget* parent)
    : QFrame(parent), row_(new QHBoxLayout(this)), text_(new QLabel(message)) {
    const QColor muted = AppNeutralColors::mutedText(isDark);
    // The selector is the class name because QLabel is itself a QFrame: a QFrame selector would
    // draw the box around the labels too.
    setStyleSheet(QStringLiteral("SettingsNotice { background: %1; border: 1px solid %2; border-radius: 16px; }")
                      .arg(AppNeutralColors::raisedSurface(isDark).name(QColor::HexArgb),
                           AppNeutralColors::border(isDark).name(QColor::HexArgb)));
    row_->setContentsMargins(16, 12, 16, 12);
    row_->setSpacing(12);
    if (glyph) {
        auto* mark = new QLabel;
        // markColor tints only the icon; without it the icon is muted like the message.
        mark->setPixmap(AppIcon::pixmap(*glyph, 20, markColor.value_or(muted), devicePixelRatioF()));
        mark->setFixedSize(20, 20);
        row_->addWidget(mark, 0, Qt::AlignVCenter);
    } else {
        // Needs no parent here, since adding it to the row puts it under this notice.
        auto* spinner = new CircularProgressIndicator(nullptr, 18, 2.2);
        spinner->setColor(muted);
        row_->addWidget(spinner, 0, Qt::AlignVCenter);
    }
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setMaximumWidth(520);
    text_->setAccessibleName(message);
    QFont font = text_->font();
    font.setBold(true);
    text_->setFont(font);
    text_->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
    // The line grows up to its cap; what is left goes after it.
    text_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    row_->addWidget(text_, 3, Qt::AlignVCenter);
    row_->addStretch(1);
}

QString SettingsNotice::message() const { return text_->text(); }

// Appending places the widget after the stretch and so at the row's end; several keep the order of
// the calls. The notice becomes the widget's parent.
void SettingsNotice::addTrailing(QWidget* widget) { row_->addWidget(widget, 0, Qt::AlignVCenter); }
