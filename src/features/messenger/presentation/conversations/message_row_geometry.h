#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <Qt>

// Where everything of one message row lies, in the row's own coordinates (0, 0 at its top
// left, as wide as the list): the sender's name over other people's messages, the bubble with
// its blocks in their fixed order, the footer line and the reactions chip. Pure geometry from
// measured sizes, so the view, the accessibility tree and the tests agree on one layout.
class MessageRowGeometry {
public:
    enum class Block { storyCard, sticker, image, video, voiceNote, fileCard, text };

    // The measured sizes of what the row holds; an empty size leaves a block out.
    struct Inputs {
        qreal width = 0;
        bool isMine = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QSizeF senderName;  // empty over own messages
        QSizeF storyCard;
        QSizeF sticker;
        QSizeF image;
        QSizeF video;
        QSizeF voiceNote;
        QSizeF fileCard;
        QSizeF text;  // empty when the bubble shows no text
        bool hasVideo = false;
        qreal editedWidth = 0;  // 0 when the message is not edited
        qreal timeWidth = 0;
        QSizeF chip;  // empty without reactions
    };

    struct Part {
        Block block;
        QRectF rect;
    };

    static MessageRowGeometry compute(const Inputs& inputs);
    // The widest a bubble may be: 440 with a video, else 390, never wider than the row.
    static qreal maxBubbleWidth(bool hasVideo, qreal rowWidth);
    static qreal maxContentWidth(bool hasVideo, qreal rowWidth) { return maxBubbleWidth(hasVideo, rowWidth) - 2 * paddingX; }

    qreal height = 0;
    QRectF senderName;
    QRectF bubble;
    QList<Part> parts;
    QRectF reactionButton;
    QRectF edited;
    QRectF time;
    QRectF check;
    QRectF chip;

    QRectF rectOf(Block block) const;
    bool has(Block block) const { return !rectOf(block).isNull(); }

    static constexpr qreal paddingX = 16;
    static constexpr qreal paddingY = 11;
    static constexpr qreal radius = 12;
    static constexpr qreal blockGap = 10;
    static constexpr qreal footerGap = 6;
    static constexpr qreal footerHeight = 18;
    static constexpr qreal nameIndent = 4;
    static constexpr qreal nameGap = 4;
    static constexpr qreal chipGap = 6;
};
