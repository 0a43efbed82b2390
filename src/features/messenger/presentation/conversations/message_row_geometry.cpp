#include "features/messenger/presentation/conversations/message_row_geometry.h"

#include <algorithm>

qreal MessageRowGeometry::maxBubbleWidth(bool hasVideo, qreal rowWidth) {
    return std::max<qreal>(2 * paddingX + 40, std::min<qreal>(hasVideo ? 440 : 390, rowWidth));
}

QRectF MessageRowGeometry::rectOf(Block block) const {
    for (const Part& part : parts)
        if (part.block == block) return part.rect;
    return {};
}

MessageRowGeometry MessageRowGeometry::compute(const Inputs& in) {
    MessageRowGeometry g;
    const bool rtl = in.direction == Qt::RightToLeft;
    // Own messages keep to the trailing edge, other people's to the leading one; x is laid out
    // left to right and mirrored last.
    const bool atRight = in.isMine != rtl;
    const auto mirrored = [&](QRectF r) {
        if (rtl) r.moveLeft(in.width - r.right());
        return r;
    };
    qreal y = 0;
    if (!in.senderName.isEmpty()) {
        g.senderName = mirrored(QRectF(QPointF(nameIndent, 0), in.senderName));
        y = g.senderName.bottom() + nameGap;
    }

    const qreal maxContent = maxContentWidth(in.hasVideo, in.width);
    const auto fit = [maxContent](QSizeF size) {
        if (size.width() > maxContent) size.setWidth(maxContent);
        return size;
    };
    const bool showsText = !in.text.isEmpty();
    const bool anyAfterStory = !in.image.isEmpty() || !in.video.isEmpty() || !in.voiceNote.isEmpty() ||
                               !in.sticker.isEmpty() || !in.fileCard.isEmpty() || showsText;
    struct Planned {
        Block block;
        QSizeF size;
        qreal gapAfter;
    };
    QList<Planned> plan;
    if (!in.storyCard.isEmpty()) plan.append({Block::storyCard, fit(in.storyCard), anyAfterStory ? blockGap : 0});
    if (!in.sticker.isEmpty()) plan.append({Block::sticker, fit(in.sticker), showsText ? blockGap : 0});
    if (!in.image.isEmpty()) plan.append({Block::image, fit(in.image), 0});
    if (!in.video.isEmpty()) plan.append({Block::video, fit(in.video), showsText ? blockGap : 0});
    if (!in.voiceNote.isEmpty()) plan.append({Block::voiceNote, fit(in.voiceNote), showsText ? blockGap : 0});
    if (!in.fileCard.isEmpty()) plan.append({Block::fileCard, fit(in.fileCard), showsText ? blockGap : 0});
    // A picture is always followed by the gap, text or not.
    if (!in.image.isEmpty()) plan.last().gapAfter += blockGap;
    if (showsText) plan.append({Block::text, fit(in.text), 0});

    const qreal footerWidth = footerHeight + 6 + (in.editedWidth > 0 ? in.editedWidth + 6 : 0) + in.timeWidth +
                              (in.isMine ? 6 + 16 : 0);
    qreal content = std::min(maxContent, footerWidth);
    for (const Planned& p : plan) content = std::max(content, p.size.width());
    content = std::min(content, maxContent);
    const qreal bubbleWidth = content + 2 * paddingX;
    const qreal bubbleLeft = atRight ? in.width - bubbleWidth : 0;
    // Media keep to the bubble's right edge (its left one in right-to-left text); the text
    // starts where it is read from, so a short line or a few emoji are not pushed aside by a
    // wider footer.
    const auto placed = [&](Block block, QSizeF size, qreal top) {
        const bool atEnd = block != Block::text;
        const qreal left = atEnd == rtl ? bubbleLeft + paddingX : bubbleLeft + paddingX + content - size.width();
        return QRectF(QPointF(left, top), size);
    };
    qreal inner = y + paddingY;
    for (const Planned& p : plan) {
        g.parts.append({p.block, placed(p.block, p.size, inner)});
        inner += p.size.height() + p.gapAfter;
    }
    inner += footerGap;
    // The footer runs from the bubble's end edge: check, time, "Edited", reaction button.
    qreal cursor = rtl ? bubbleLeft + paddingX : bubbleLeft + paddingX + content;
    const auto take = [&](qreal width, qreal height) {
        const qreal top = inner + (footerHeight - height) / 2;
        QRectF r = rtl ? QRectF(cursor, top, width, height) : QRectF(cursor - width, top, width, height);
        cursor += rtl ? width + 6 : -(width + 6);
        return r;
    };
    if (in.isMine) g.check = take(16, 16);
    g.time = take(in.timeWidth, footerHeight);
    if (in.editedWidth > 0) g.edited = take(in.editedWidth, footerHeight);
    g.reactionButton = take(footerHeight, footerHeight);
    inner += footerHeight + paddingY;
    g.bubble = QRectF(bubbleLeft, y, bubbleWidth, inner - y);
    y = g.bubble.bottom();
    if (!in.chip.isEmpty()) {
        y += chipGap;
        const qreal left = atRight ? in.width - in.chip.width() : 0;
        g.chip = QRectF(QPointF(left, y), in.chip);
        y = g.chip.bottom();
    }
    g.height = y;
    return g;
}
