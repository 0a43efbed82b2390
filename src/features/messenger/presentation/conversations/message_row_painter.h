#pragma once

#include "core/chat/chat_message.h"
#include "core/chat/chat_reaction_type.h"
#include "features/messenger/presentation/conversations/message_row_geometry.h"

#include <QCache>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>

class InlineAnimation;
class BubbleInk;
class InlineVideo;
class InlineVoiceNote;
class QPainter;
class QTextDocument;
class RemoteHtmlDocument;
class RemoteImageProvider;

// Lays out, paints and hit-tests one message row. Text layouts are kept for the most recent
// rows only and heights by message id, so a long conversation costs the rows on screen.
class MessageRowPainter {
public:
    struct Look {
        bool isDark = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const Look&) const = default;
    };
    // What a press at a point of a row is for.
    enum class Target {
        none, link, image, video, videoExternal, videoSeek, videoFullScreen, voicePlay, voiceSeek, voiceExternal,
        fileCard, reactionButton, chip, bubble
    };
    struct Hit {
        Target target = Target::none;
        QString url;
        // For a seek target: its track, where a press and a drag seek.
        QRectF rect;
    };
    struct Media {
        InlineVideo* video = nullptr;
        InlineVoiceNote* voiceNote = nullptr;
        // Plays the row's picture (`animatedUrl`) when it has more than one frame.
        InlineAnimation* animation = nullptr;
    };

    explicit MessageRowPainter(RemoteImageProvider* images);
    ~MessageRowPainter();

    void setLook(const Look& look);
    // The reactions the site offers; the chip shows the viewer's own one only if it is listed.
    void setReactionTypes(const QList<ChatReactionType>& types);
    const QList<ChatReactionType>& reactionTypes() const { return reactionTypes_; }
    // Who repaints when a picture arrives; pictures are asked for once per address.
    void setImageArrived(QObject* context, std::function<void()> arrived);
    // Who repaints the rows that drew a stand-in for a reaction or story picture when it arrives.
    void setRowPictureArrived(std::function<void(const QStringList& messageIds)> arrived);
    const Look& look() const { return look_; }
    int height(const ChatMessage& message, bool isMine, int width);
    void paint(QPainter& painter, const QRectF& row, const ChatMessage& message, bool isMine, const Media& media);
    Hit hitTest(const ChatMessage& message, bool isMine, int width, QPointF pointInRow, const Media& media);
    // The bubble within its row.
    QRectF bubbleRect(const ChatMessage& message, bool isMine, int width);
    // The keyboard's ring round a bubble: the accent, but round the member's own bubbles (filled
    // in the brand's colours, close to the accent) the page's strongest ink, which stands out
    // from the fill and from the page alike.
    QColor focusRingColor(bool isMine) const;
    // The workspace's clock: relative times on screen go on with it. Answers the messages
    // whose time label now reads differently (they lay out again).
    QStringList setNow(qint64 nowMs);
    // The footer's time label as shown: the server's relative time, aged and translated.
    QString timeLabel(const ChatMessage& message) const;
    // A changed message lays out again; a new width or look lays out everything.
    void forget(const QString& messageId);
    void forgetAll();
    // The height last measured at the current width, or -1.
    int knownHeight(const QString& messageId) const {
        const auto row = rows_.constFind(messageId);
        return row == rows_.constEnd() ? -1 : row->height;
    }
    // Rows whose layout is kept (for the benchmark's memory figures).
    int cachedLayouts() const { return layouts_.size(); }

    // The one picture of a row that may animate: its image, else its sticker; empty for none.
    QString animatedUrl(const ChatMessage& message) const;

    QColor borderColor() const;
    QColor mutedColor() const;

    static constexpr QSizeF imageSize{260, 168};
    static constexpr QSizeF videoSize{320, 180};
    // The inline player: 320 wide (less in a narrow row) at the video's aspect ratio, which is
    // kept between 9:16 and 21:9 so no video makes a row taller than a portrait phone's.
    static QSizeF videoSizeFor(qreal aspectRatio, qreal maxWidth);
    // Where on a seek track a point lies, from 0 at its start to 1 at its end.
    static qreal trackFraction(const QRectF& track, qreal x);
    static constexpr QSizeF voiceNoteSize{280, 60};
    static constexpr QSizeF stickerSize{170, 150};
    static constexpr QSizeF storyCardSize{320, 88};
    static constexpr int rowGap = 8;
    // Whether a text laid out at one width breaks the same lines at the same places at any
    // narrower width down to its ideal width: every paragraph starts its lines at the left.
    static bool linesStartAtTheLeft(QTextDocument& document);

private:
    struct Layout;
    Layout& layoutOf(const ChatMessage& message, bool isMine, int width);
    void textPictureArrived(const QString& messageId);
    QString senderName(const ChatMessage& message) const;
    QString timeText(const ChatMessage& message) const;
    const BubbleInk& ownInk() const;
    QString fileTitle(const ChatMessage& message) const;
    QString fileSubtitle(const ChatMessage& message) const;
    QString fileUrl(const ChatMessage& message) const;
    QString stickerUrl(const ChatMessage& message) const;
    // The seek track of a voice-note block and the video block's control bar.
    QRectF voiceTrack(const QRectF& block, const InlineVoiceNote* note) const;
    static QRectF videoTrack(const QRectF& block);
    static QRectF videoFullScreenButton(const QRectF& block);
    void paintCard(QPainter& p, const QRectF& box, int glyph, const QString& title, const QString& subtitle, const QColor& color) const;
    // False when there was no picture to draw (the fallback was drawn).
    bool paintPicture(QPainter& p, const QRectF& box, const QString& url, const QString& fallback, qreal radius,
                      bool cover, const QImage& frame = {}) const;
    // The picture when at hand, else asked for; a row named here repaints when it arrives.
    // `box` is where it is drawn, in the painter's pixels: the picture is kept at that size.
    QImage picture(const QString& url, const QString& messageId = {}, const QPainter* p = nullptr,
                   const QSizeF& box = {}, bool cover = false) const;
    void pictureArrived(const QString& url, const QImage& got) const;
    qreal storyCardHeight(const ChatMessage& message) const;
    // The story's text in at most two lines, the second cut with an ellipsis.
    QStringList storyTextLines(const QString& text, qreal width) const;
    void paintStoryCard(QPainter& p, const QRectF& card, const ChatMessage& message, bool isMine) const;
    QFont chipCountFont() const;
    qreal chipWidth(const ChatMessage& message) const;
    void paintChip(QPainter& p, const QRectF& chip, const ChatMessage& message, bool isMine) const;

    RemoteImageProvider* images_;
    QObject* imageContext_ = nullptr;
    std::function<void()> imageArrived_;
    std::function<void(const QStringList&)> rowPictureArrived_;
    // The largest box each picture was asked for in; an empty one asks for its source size.
    struct Asked {
        QSize box;
        bool cover = false;
    };
    mutable QHash<QString, Asked> requested_;
    mutable QHash<QString, QSet<QString>> waitingRows_;
    Look look_;
    QList<ChatReactionType> reactionTypes_;
    QFont textFont_;
    QFont smallFont_;
    QFont nameFont_;
    QFont boldFont_;
    QCache<QString, Layout> layouts_;
    mutable std::unique_ptr<BubbleInk> ownInk_;
    // What is kept of every row ever measured, however far from the viewport: one small entry.
    struct RowMemo {
        int height = -1;  // at heightsWidth_; -1 until measured
        QString label;    // the relative time as the server wrote it
        qint64 seenAt = 0;
        size_t laidOutHash = 0;  // of the time label as the row was last laid out with it
    };
    mutable QHash<QString, RowMemo> rows_;
    int heightsWidth_ = -1;
    qint64 now_ = 0;
};
