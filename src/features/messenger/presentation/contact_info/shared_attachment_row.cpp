/*
 * Paints a row of icon tile, title and subtitle by hand, with the optional download button as a
 * real child widget on the trailing edge. The row's own clicks become activated() when it has an
 * action, and the child's taps become downloadRequested(). resizeEvent places the child and
 * paintEvent keeps the text clear of it; both mirror their positions for right-to-left layouts, so
 * a change to one must be matched in the other.
 */
#include "features/messenger/presentation/contact_info/shared_attachment_row.h"

#include "translations/app_translations.h"
#include "core/theme/plain_tool_tip.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"

#include <QPainter>

namespace {
constexpr int tileSide = 36;
constexpr int iconSide = 20;
constexpr int gapAfterTile = 12;
} // namespace

SharedAttachmentRow::SharedAttachmentRow(Values values, QWidget* parent)
    : QAbstractButton(parent), values_(std::move(values)) {
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(values_.hasAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A row without an action is also left out of the tab order, so the keyboard does not stop on
    // it.
    setFocusPolicy(values_.hasAction ? Qt::TabFocus : Qt::NoFocus);
    setAccessibleName(values_.title);
    setAccessibleDescription(values_.subtitle);
    setToolTip(PlainToolTip::of(values_.title));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (values_.hasAction) Q_EMIT activated();
    });
    // download_ stays null without a download, and resizeEvent and paintEvent take that null as
    // the sign that no room is needed.
    if (values_.hasDownload) {
        download_ = new MessengerActionIcon(
            {AppIconGlyph::download, values_.isDark, true, AppTranslations::text(QStringLiteral("download")), false}, this);
        download_->setObjectName(QStringLiteral("downloadSharedItem"));
        connect(download_, &MessengerActionIcon::tapped, this, &SharedAttachmentRow::downloadRequested);
    }
}

void SharedAttachmentRow::resizeEvent(QResizeEvent*) {
    if (!download_) return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int y = (height() - MessengerActionIcon::side) / 2;
    // The trailing edge is the left one in a right-to-left layout, opposite the icon tile.
    download_->move(rtl ? 0 : width() - MessengerActionIcon::side, y);
}

void SharedAttachmentRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const bool dark = values_.isDark;
    // Focus gives the stronger tint and wins when the pointer is over the row as well.
    if (values_.hasAction && (underMouse() || hasFocus())) {
        QColor hover = AppNeutralColors::mutedText(dark);
        hover.setAlphaF(hasFocus() ? 0.14 : 0.07);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    const int tileX = rtl ? width() - tileSide : 0;
    const QRectF tile(tileX, (height() - tileSide) / 2.0, tileSide, tileSide);
    QColor tint = values_.color;
    tint.setAlphaF(0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(tile, 10, 10);
    const QPointF c = tile.center();
    AppIcon::paint(painter, QRectF(c.x() - iconSide / 2.0, c.y() - iconSide / 2.0, iconSide, iconSide), values_.icon,
                   values_.color);

    // Reserves the button's width and 8 pixels of space. A row 280 wide without a download leaves
    // 280 - 36 - 12 = 232 for the text.
    const int trailing = download_ ? MessengerActionIcon::side + 8 : 0;
    const int textWidth = width() - tileSide - gapAfterTile - trailing;
    // In a very narrow row only the tile is drawn, as there is no room for text.
    if (textWidth <= 0) return;
    // In a right-to-left layout the tile is on the right, so the text starts just after the
    // download button's space on the left.
    const int textX = rtl ? trailing : tileSide + gapAfterTile;
    QFont titleFont = font();
    titleFont.setWeight(QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(font());
    // Title, a 2-pixel gap and subtitle are centred as one block: heights of 17 and 15 give a
    // block of 34, which starts at 7 in the 48-pixel row.
    const int block = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = (height() - block) / 2;
    // The leading edge, each text in its own direction.
    const auto flags = [rtl](const QString& text) {
        // The side is already chosen from the layout direction, so AlignAbsolute stops Qt from
        // mirroring it again. The force flags then order each text by its own content, so a Latin
        // file name reads correctly in a right-to-left row.
        return int((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter) |
               (text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    };
    painter.setFont(titleFont);
    painter.setPen(AppNeutralColors::strongText(dark));
    painter.drawText(QRect(textX, top, textWidth, titleMetrics.height()), flags(values_.title),
                     titleMetrics.elidedText(values_.title, Qt::ElideRight, textWidth));
    painter.setFont(font());
    painter.setPen(AppNeutralColors::mutedText(dark));
    painter.drawText(QRect(textX, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
                     flags(values_.subtitle),
                     subtitleMetrics.elidedText(values_.subtitle, Qt::ElideRight, textWidth));
}
