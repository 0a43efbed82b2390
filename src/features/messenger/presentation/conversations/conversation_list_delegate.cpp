/*
 * Draws a conversation row or the footer straight from the model, with no widget per row. paint()
 * works out its places left to right from the row's rectangle and mirrors each one just before
 * drawing. Theme, spinner angle and highlight strength are plain fields set from outside; setting
 * them repaints nothing, so the caller must update the view. logicalAvatarRect() is shared by
 * paint() and onlineDotRect(), which keeps the small repaint for a presence change in line with
 * what was drawn.
 */
#include "features/messenger/presentation/conversations/conversation_list_delegate.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/text_run_cache.h"
#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/conversations/conversation_list_view.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "translations/app_translations.h"

#include <QApplication>
#include <QPainter>
#include <QtMath>
#include <QStyle>

namespace {

// Shared by all delegates in the process, and outside the class so that the const sizeHint() and
// paint() can raise them.
int sizeHintCount = 0;
int paintCount = 0;

// The same two colours ConversationListPanel::paintEvent fills with, so the ring round the pin
// badge matches the panel. Change both together.
QColor panelBackground(bool dark) { return dark ? QColor::fromRgba(0xFF0B1422) : QColor(Qt::white); }

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

}  // namespace

ConversationListDelegate::ConversationListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ConversationListDelegate::resetCounters() { sizeHintCount = paintCount = 0; }
int ConversationListDelegate::sizeHintCalls() { return sizeHintCount; }
int ConversationListDelegate::paintCalls() { return paintCount; }

// The index is not looked at: each row, the footer too, is 64 + 6 = 70 high. The width of 200
// stands in when the option has no rectangle yet.
QSize ConversationListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    ++sizeHintCount;
    return {option.rect.width() > 0 ? option.rect.width() : 200, rowHeight + rowGap};
}

// The gap lies at the row's bottom, so centring is done in the box without it: a 300 by 70 row at
// the origin has a 64-high box and its avatar at (10, 10).
QRectF ConversationListDelegate::logicalAvatarRect(const QRect& rowRect) {
    const QRectF box = QRectF(rowRect).adjusted(0, 0, 0, -rowGap);
    return {box.left() + padding, box.center().y() - avatarSize / 2.0, avatarSize, avatarSize};
}

// Mirrors and rounds the avatar as paint() does, then moves the dot's place, given relative to the
// avatar, onto it. The ring is rounded up to whole pixels and added on each side, or a repaint of
// this area would leave its edge stale.
QRect ConversationListDelegate::onlineDotRect(const QRect& rowRect, Qt::LayoutDirection direction) {
    const QRect avatar = QStyle::visualRect(direction, rowRect, logicalAvatarRect(rowRect).toAlignedRect());
    const int ring = qCeil(MessengerAvatar::onlineRingWidth);
    return MessengerAvatar::onlineDotRect(avatarSize)
        .translated(QRectF(avatar).topLeft())
        .toAlignedRect()
        .adjusted(-ring, -ring, ring, ring);
}

void ConversationListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    ++paintCount;
    const auto* model = qobject_cast<const ConversationListModel*>(index.model());
    if (!model) return;
    const QRectF box = QRectF(option.rect).adjusted(0, 0, 0, -rowGap);
    painter->save();
    // Stacked marks and tall glyphs in a name stay inside their own row.
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (model->isFooterRow(index.row())) {
        paintFooter(painter, box, index);
        painter->restore();
        return;
    }
    const ConversationListItem* item = model->itemAt(index.row());
    if (!item) {
        painter->restore();
        return;
    }
    const Qt::LayoutDirection direction = option.direction;
    // Mirrors within the whole row and rounds outwards to whole pixels. In a 300-wide
    // right-to-left row an avatar at 10 lands at 300 - 10 - 44 = 246. Pass logical rectangles
    // alone: a second pass would mirror them back.
    const auto visual = [&](const QRectF& logical) {
        return QRectF(QStyle::visualRect(direction, option.rect, logical.toAlignedRect()));
    };
    const QColor primary = AppColors::brandPrimary();
    const QColor muted = AppNeutralColors::mutedText(dark_);
    const QColor strong = AppNeutralColors::strongText(dark_);

    // Highlight: the selected row, faded in; a faint wash under the pointer otherwise.
    const qreal highlight = highlight_;
    const bool selected = index.data(ConversationListModel::selectedRole).toBool();
    // At progress 0 a selected row falls through to the hover wash. Above it, progress scales the
    // alpha: halfway, the light theme paints 0.05.
    if (selected && highlight > 0) {
        painter->setPen(Qt::NoPen);
        if (dark_) {
            QLinearGradient gradient(box.topLeft(), box.topRight());
            gradient.setColorAt(0, withAlpha(primary, 0.42 * highlight));
            gradient.setColorAt(1, withAlpha(QColor::fromRgba(0xFF182234), 0.36 * highlight));
            painter->setBrush(gradient);
        } else {
            painter->setBrush(withAlpha(primary, 0.1 * highlight));
        }
        painter->drawRoundedRect(box, 16, 16);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(muted, 0.07));
        painter->drawRoundedRect(box, 16, 16);
    }
    const auto* view = qobject_cast<const ConversationListView*>(option.widget);
    // Inside a ConversationListView the view decides whether focus shows a ring; with another
    // widget, or none, focus alone is enough.
    if ((option.state & QStyle::State_HasFocus) && (!view || view->showsKeyboardRing())) {
        painter->setPen(QPen(withAlpha(primary, 0.7), 1.2));
        painter->setBrush(Qt::NoBrush);
        // Inset by half the 1.2 pen, so the stroke stays inside the box.
        painter->drawRoundedRect(box.adjusted(0.6, 0.6, -0.6, -0.6), 16, 16);
    }

    // Avatar with its pin badge.
    const QRectF avatar = logicalAvatarRect(option.rect);
    const QRectF avatarBox = visual(avatar);
    MessengerAvatar::paint(*painter, avatarBox.topLeft(),
                           MessengerAvatarValues{item->title, avatarSize, item->accentColor, item->isOnline,
                                                 item->isGroup, item->pictureUrl},
                           dark_);
    if (item->isPinned) {
        // Placed from the logical avatar and then mirrored, so it sits at the avatar's text-side
        // corner in both directions. Starting 16 before the edge with a size of 18, it overhangs
        // by 2.
        const QRectF badge = visual(QRectF(avatar.right() - 16, avatar.bottom() - 16, 18, 18));
        painter->setPen(QPen(panelBackground(dark_), 2));
        painter->setBrush(primary);
        painter->drawEllipse(badge);
        AppIcon::paint(*painter, badge.adjusted(4, 4, -4, -4), AppIconGlyph::pin, Qt::white);
    }

    // Title and time on the first line, preview and the unread pill on the second.
    const qreal textLeft = avatar.right() + 12;
    const qreal textRight = box.right() - padding - 2;
    QFont titleFont = option.font;
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::Bold);
    QFont smallFont = option.font;
    smallFont.setPixelSize(12);
    QFont previewFont = option.font;
    previewFont.setPixelSize(13);
    const QFontMetricsF titleMetrics(titleFont), previewMetrics(previewFont);
    const qreal lineGap = 4;
    // The second line is at least 20 high, the pill's height, whether or not the row is unread, so
    // text does not shift when a message is read. Lines of 18 and 16 give 18 + 4 + 20 = 42, which
    // starts 11 below the top of the box.
    const qreal blockHeight = titleMetrics.height() + lineGap + qMax(previewMetrics.height(), 20.0);
    const qreal top = box.center().y() - blockHeight / 2;

    const QString time = index.data(ConversationListModel::timeRole).toString();
    // The time is shown whole where it fits in 60 % of the line; the title gives way first.
    const qreal timeWidth =
        time.isEmpty() ? 0 : qMin(TextRunCache::advance(smallFont, time) + 1, (textRight - textLeft) * 0.6);
    const QRectF timeRect(textRight - timeWidth, top, timeWidth, titleMetrics.height());
    // In a 300-wide row the line runs from 66 to 288, 222 pixels. A time 50 wide takes 51 and a
    // gap of 8, leaving 163 for the title; an empty time takes neither.
    const QRectF titleRect(textLeft, top, textRight - textLeft - (timeWidth > 0 ? timeWidth + 8 : 0),
                           titleMetrics.height());
    // The rectangles are already mirrored, so the side is chosen here and AlignAbsolute keeps Qt
    // from flipping it again.
    const Qt::Alignment start =
        Qt::AlignVCenter | Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const Qt::Alignment end =
        Qt::AlignVCenter | Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight);
    // Each text runs in its own direction (an English preview in an Arabic window keeps its
    // punctuation at the end), placed by the window's.
    // Laid out once per text and width: every hover, fade and poll repaints these rows.
    const auto drawRun = [painter](const QRectF& rect, Qt::Alignment alignment, const QString& text) {
        TextRunCache::drawElided(*painter, rect, alignment, text);
    };
    painter->setFont(titleFont);
    painter->setPen(strong);
    drawRun(visual(titleRect), start, item->title);
    if (timeWidth > 0) {
        painter->setFont(smallFont);
        painter->setPen(muted);
        drawRun(visual(timeRect), end, time);
    }

    const qreal secondTop = top + titleMetrics.height() + lineGap;
    const qreal secondHeight = qMax(previewMetrics.height(), 20.0);
    qreal previewRight = textRight;
    if (item->isUnread) {
        QFont pillFont = smallFont;
        pillFont.setWeight(QFont::Bold);
        const QString one = QStringLiteral("1");
        const qreal pillWidth = qMax(20.0, QFontMetricsF(pillFont).horizontalAdvance(one) + 12);
        const QRectF pill = visual(QRectF(textRight - pillWidth, secondTop + (secondHeight - 20) / 2, pillWidth, 20));
        painter->setPen(Qt::NoPen);
        // The painter's coordinates are the viewport's, so the gradient is moved to span the pill
        // where it lies; its own start would colour pills by their place in the list.
        QLinearGradient gradient = AppColors::messengerBubbleGradientFor(dark_, pill.width());
        gradient.setStart(pill.left(), 0);
        gradient.setFinalStop(pill.right(), 0);
        painter->setBrush(gradient);
        painter->drawRoundedRect(pill, 10, 10);
        painter->setFont(pillFont);
        painter->setPen(Qt::white);
        painter->drawText(pill, Qt::AlignCenter, one);
        // The preview ends 8 pixels before the pill: with the least width of 20 it loses 28.
        previewRight -= pillWidth + 8;
    }
    const QString preview = index.data(ConversationListModel::previewRole).toString();
    const QRectF previewRect(textLeft, secondTop, previewRight - textLeft, secondHeight);
    painter->setFont(previewFont);
    painter->setPen(muted);
    // One line: a multi-line message shows its first lines run together.
    QString oneLine = preview;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    drawRun(visual(previewRect), start, oneLine);
    painter->restore();
}

// Pen, brush and font changed here are put back by the restore in paint().
void ConversationListDelegate::paintFooter(QPainter* painter, const QRectF& box, const QModelIndex& index) const {
    const auto footer = ConversationListModel::Footer(index.data(ConversationListModel::footerRole).toInt());
    const QColor muted = AppNeutralColors::mutedText(dark_);
    if (footer == ConversationListModel::Footer::spinner) {
        const QRectF spinner(box.center().x() - 12, box.center().y() - 12, 24, 24);
        QPen pen(AppColors::brandPrimary(), 2.6);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise. The minus turns the
        // spinner clockwise: a phase of 90 starts the 100-degree arc at -1440.
        painter->drawArc(spinner.adjusted(1.5, 1.5, -1.5, -1.5), int(-spinnerPhase_ * 16), 100 * 16);
        return;
    }
    QFont font = painter->font();
    font.setPixelSize(13);
    painter->setFont(font);
    painter->setPen(muted);
    painter->drawText(box, Qt::AlignCenter, AppTranslations::text(QStringLiteral("loading_more_items")));
}
