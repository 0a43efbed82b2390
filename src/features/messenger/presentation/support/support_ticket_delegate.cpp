/*
 * Draws the rows of the ticket list straight from SupportTicketListModel and tells the view how
 * tall each one is. Painting works from the outside in: tile and highlight, avatar, then the text
 * column, whose width depends on the avatar and whose last row holds the pills. The pills share
 * one cursor rectangle that shrinks as each is drawn, and what is left decides how much room the
 * time gets when it doesn't fit beside the subject. The theme, the preview line count and the
 * highlight progress are plain state set from outside; changing them repaints nothing, so the
 * caller must update the view.
 */
#include "features/messenger/presentation/support/support_ticket_delegate.h"

#include "features/messenger/presentation/conversations/conversation_list_texts.h"

#include "core/theme/app_icon.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "features/messenger/presentation/support/support_look.h"
#include "features/messenger/presentation/support/support_status_text.h"
#include "features/messenger/presentation/support/support_ticket_list_model.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

// The font comes in by value, so the caller's own font keeps its size and weight.
QFont sized(QFont font, int pixels, QFont::Weight weight) {
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Up to `count` lines of the text, the last cut with an ellipsis.
void drawLines(QPainter* p, const QRect& box, const QString& text, bool rtl, int count) {
    const QFontMetrics metrics(p->font());
    QTextLayout layout(text, p->font());
    QTextOption option(Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(box.width());
        // The last permitted line takes the whole rest of the text instead of what fits, so that
        // elidedText below has something to cut. With a count of 1 that is the full text; a text
        // that ends sooner leaves fewer lines.
        lines.append(text.mid(line.textStart(), i == count - 1 ? -1 : line.textLength()));
    }
    layout.endLayout();
    const int lineHeight = metrics.height();
    for (int i = 0; i < lines.size(); ++i) {
        const QString shown = metrics.elidedText(lines.at(i).trimmed(), Qt::ElideRight, box.width());
        p->drawText(QRect(box.left(), box.top() + i * lineHeight, box.width(), lineHeight),
                    Qt::AlignVCenter | (Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft)), shown);
    }
}

}  // namespace

SupportTicketDelegate::SupportTicketDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Values outside 1 to 2 are clamped, which keeps rowHeight between its two sizes. The view has to
// lay out its items again after a change.
void SupportTicketDelegate::setPreviewLines(int lines) { previewLines_ = qBound(1, lines, 2); }

int SupportTicketDelegate::rowHeight() const {
    // Two preview lines give 116 + 8 = 124 pixels, one gives 116 - 18 + 8 = 106.
    return tileHeight - (2 - previewLines_) * previewLineHeight + gap;
}

// The selected row isn't passed in: paint asks the model for it, so the model's selection and this
// previous id must belong to the same change.
void SupportTicketDelegate::setHighlight(std::optional<qint64> previousId, qreal progress) {
    previousId_ = previousId;
    progress_ = progress;
}

QSize SupportTicketDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool footer = index.data(SupportTicketListModel::FooterRole).toBool();
    return {qMax(200, option.rect.width()), footer ? footerHeight : rowHeight()};
}

int SupportTicketDelegate::pillWidth(const QFont& font, const QString& text, bool withIcon) {
    const int iconSide = withIcon ? 14 : 0;
    // Padding, icon, gap, text, two pixels of slack, padding. A text 50 wide takes 12 + 14 + 5 +
    // 50 + 2 + 12 = 95 with an icon and 76 without. paintPill lays out its insides with the same
    // numbers, so change both together.
    return 12 + iconSide + (iconSide ? 5 : 0) + QFontMetrics(font).horizontalAdvance(text) + 2 + 12;
}

// Draws one pill at the leading end of `cursor` and moves that edge past it, so successive calls
// line up in reading order. An invalid border colour means no outline, and a negative glyph means
// no icon.
void SupportTicketDelegate::paintPill(QPainter* p, QRect& cursor, bool rtl, const QString& text, const QColor& fill,
                                      const QColor& border, const QColor& ink, int glyph) const {
    const QFont font = sized(p->font(), 12, QFont::Bold);
    const QFontMetrics metrics(font);
    const int iconSide = glyph >= 0 ? 14 : 0;
    const int width = pillWidth(font, text, glyph >= 0);
    // QRect's right() is left + width - 1, hence the + 1 when measuring back from the right: a
    // cursor ending at 299 and a width of 95 start the pill at 205 and end it at 299.
    const QRect pill = rtl ? QRect(cursor.right() - width + 1, cursor.top(), width, cursor.height())
                           : QRect(cursor.left(), cursor.top(), width, cursor.height());
    QPainterPath path;
    // The half-pixel inset centres the one-pixel outline on whole pixels; on the bare edges
    // antialiasing would smear it over two.
    path.addRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2.0, pill.height() / 2.0);
    p->fillPath(path, fill);
    if (border.isValid()) {
        p->setPen(QPen(border, 1));
        p->drawPath(path);
    }
    int x = rtl ? pill.right() - 12 - iconSide + 1 : pill.left() + 12;
    if (glyph >= 0) {
        AppIcon::paint(*p, QRectF(x, pill.top() + (pill.height() - iconSide) / 2.0, iconSide, iconSide), AppIconGlyph(glyph), ink);
    }
    p->setFont(font);
    p->setPen(ink);
    const QRect textBox = rtl ? QRect(pill.left() + 12, pill.top(), pill.width() - 24 - iconSide - (iconSide ? 5 : 0), pill.height())
                              : QRect(x + iconSide + (iconSide ? 5 : 0), pill.top(), pill.right() - 12 - x - iconSide, pill.height());
    p->drawText(textBox, Qt::AlignVCenter | Qt::AlignHCenter, text);
    if (rtl) cursor.setRight(pill.left() - 8);
    else cursor.setLeft(pill.right() + 8);
}

void SupportTicketDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const SupportTicketListModel*>(index.model());
    // The footer row is the Load more button's place; the button draws itself.
    if (!model || model->isFooter(index)) return;
    // Only ticket rows may get here: the footer's row number lies one past the last ticket.
    const SupportTicket& ticket = model->ticketAt(index.row());
    const SupportLook look = SupportLook::forDark(dark_);
    const bool rtl = option.direction == Qt::RightToLeft;
    p->save();
    // Intersecting keeps the clip the painter already has and narrows it to this row.
    p->setClipRect(option.rect, Qt::IntersectClip);
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    // Each text runs in its own direction (an English subject in an Arabic layout stays readable);
    // the boxes still follow the layout.
    p->setLayoutDirection(Qt::LayoutDirectionAuto);

    // Half the gap goes above and half below, so a row of 124 pixels holds a tile of 116.
    const QRect tile = option.rect.adjusted(2, gap / 2, -2, -gap / 2);
    // The two tiles cross-fade: at progress 0.25 the selected one has a highlight of 0.25 and the
    // previous one 0.75. With no previous id the comparison fails for each ticket and nothing
    // fades out.
    qreal highlight = 0;
    if (index.data(SupportTicketListModel::SelectedRole).toBool()) highlight = progress_;
    else if (previousId_ == ticket.id()) highlight = 1 - progress_;
    const bool hovered = option.state & QStyle::State_MouseOver;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    QColor fill = hovered ? look.surface : look.panel;
    p->fillPath(shape, fill);
    if (highlight > 0) {
        p->fillPath(shape, look.accentAt((dark_ ? 0.16 : 0.08) * highlight));
        p->setPen(QPen(look.accentAt(0.9 * highlight), 1.4));
    } else {
        p->setPen(QPen(look.border, 1));
    }
    p->drawPath(shape);
    // The keyboard's tile, the chosen one too, carries a dotted inner ring.
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(look.accentAt(0.6), 1, Qt::DotLine));
        p->drawRoundedRect(QRectF(tile).adjusted(3, 3, -3, -3), 13, 13);
    }

    const int pad = 12;
    const QRect avatar = rtl ? QRect(tile.right() - pad - avatarSize + 1, tile.top() + pad, avatarSize, avatarSize)
                             : QRect(tile.left() + pad, tile.top() + pad, avatarSize, avatarSize);
    // Without a requester the subject stands in for the name and there is no picture.
    const QString name = ticket.requester() ? ticket.requester()->displayName() : ticket.subject();
    const QString picture = ticket.requester() ? ticket.requester()->picture() : QString();
    MessengerAvatar::paint(*p, avatar.topLeft(),
                           MessengerAvatarValues{name, avatarSize, messengerAccentFromSeed(ticket.subject()), false, false, picture},
                           dark_);

    // The column ends 12 pixels short of the avatar and of the tile's far edge, in both
    // directions.
    QRect content = rtl ? QRect(tile.left() + pad, tile.top() + pad, avatar.left() - 12 - tile.left() - pad, tile.height() - 2 * pad)
                        : QRect(avatar.right() + 13, tile.top() + pad, tile.right() - pad - avatar.right() - 12, tile.height() - 2 * pad);

    // The time stands beside the subject while both fit; else the subject, what the member
    // reads the tile by, keeps the whole line and the time goes to the end of the status row.
    const QFont timeFont = sized(option.font, 12, QFont::DemiBold);
    const QFont subjectFont = sized(option.font, 14, QFont::Bold);
    const QString time = ConversationListTexts::localizedRelativeTimeLabel(ticket.timeLabel());
    // An empty time counts as zero width, so it neither narrows the subject nor moves to the lower
    // row. The two extra pixels keep a rounded text width from causing an ellipsis.
    const int timeText = time.isEmpty() ? 0 : QFontMetrics(timeFont).horizontalAdvance(time) + 2;
    // In a column of 200, a subject of 150 and a time of 42 just fit (150 + 8 + 42). One pixel
    // more sends the time below.
    const bool bothFit = QFontMetrics(subjectFont).horizontalAdvance(ticket.subject()) + 8 + timeText <= content.width();
    const bool timeBelow = timeText > 0 && !bothFit;
    const int besideWidth = timeText > 0 && !timeBelow ? timeText : 0;
    const int lineHeight = 20;
    const QRect subjectBox = rtl ? QRect(content.left() + (besideWidth ? besideWidth + 8 : 0), content.top(),
                                         content.width() - (besideWidth ? besideWidth + 8 : 0), lineHeight)
                                 : QRect(content.left(), content.top(), content.width() - (besideWidth ? besideWidth + 8 : 0), lineHeight);
    p->setFont(subjectFont);
    p->setPen(look.strongText);
    p->drawText(subjectBox, Qt::AlignVCenter | (Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft)),
                QFontMetrics(p->font()).elidedText(ticket.subject(), Qt::ElideRight, subjectBox.width()));

    p->setFont(sized(option.font, 13, QFont::Normal));
    p->setPen(look.mutedText);
    const QRect previewBox(content.left(), content.top() + lineHeight + 4, content.width(),
                           previewLines_ * QFontMetrics(p->font()).height());
    drawLines(p, previewBox, index.data(SupportTicketListModel::PreviewRole).toString(), rtl, previewLines_);

    // Status and replies.
    QRect pills(content.left(), content.bottom() - 23, content.width(), 24);
    const QColor status = SupportStatusText::color(ticket.status(), dark_);
    QColor statusFill = status;
    statusFill.setAlphaF(dark_ ? 0.20f : 0.12f);
    paintPill(p, pills, rtl, SupportStatusText::label(ticket.status(), ticket.statusLabel()), statusFill, QColor(), status,
              int(SupportStatusText::glyph(ticket.status())));
    paintPill(p, pills, rtl, QString::number(ticket.repliesCount()), look.surface, look.border, look.mutedText,
              int(AppIconGlyph::replies));
    // By now both paintPill calls have shrunk `pills` to the free space. With 50 pixels left, a
    // time of 60 is cut to 42; with 8 or fewer it isn't drawn at all.
    const int timeWidth = timeBelow ? qMin(timeText, qMax(0, pills.width() - 8)) : besideWidth;
    if (timeWidth > 0) {
        // The lower row spans the whole column again, so that the time sits at its far end and not
        // right after the pills.
        const QRect row = timeBelow ? QRect(content.left(), pills.top(), content.width(), pills.height())
                                    : QRect(content.left(), content.top(), content.width(), lineHeight);
        p->setFont(timeFont);
        p->setPen(look.mutedText);
        const QRect timeBox = rtl ? QRect(row.left(), row.top(), timeWidth, row.height())
                                  : QRect(row.right() - timeWidth + 1, row.top(), timeWidth, row.height());
        p->drawText(timeBox, Qt::AlignVCenter | (Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight)),
                    QFontMetrics(timeFont).elidedText(time, Qt::ElideRight, timeWidth));
    }
    p->restore();
}
