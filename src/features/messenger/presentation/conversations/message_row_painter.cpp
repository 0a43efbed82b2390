/*
 * Measures, hit-tests and paints message rows, one row per call. The work centres on hitTest: it
 * computes a row's MessageRowGeometry when the cached Layout has none or a player's state changes
 * a size, then tells what lies under a point. height() and paint() pass it a point outside the row
 * just to bring the layout up to date. Layouts sit in a bounded cache, while heights and time
 * labels are kept in rows_ and outlast them. A new look, new reaction types, an aged time label or
 * a picture arriving inside a text voids the cached sizes it touches, and the next measure or
 * paint rebuilds them.
 */
#include "features/messenger/presentation/conversations/message_row_painter.h"

#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/conversations/message_speech_rules.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "features/messenger/presentation/conversations/inline_animation.h"
#include "features/messenger/presentation/conversations/inline_video.h"
#include "features/messenger/presentation/conversations/inline_voice_note.h"
#include "features/messenger/presentation/conversations/message_text.h"
#include "features/messenger/presentation/message_menu/message_menu_rules.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/media_player.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "features/messenger/presentation/shared/reaction_icon.h"
#include "features/messenger/presentation/shared/remote_html_document.h"
#include "features/messenger/presentation/shared/remote_image_provider.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "features/messenger/presentation/conversations/relative_time_label.h"
#include "features/messenger/presentation/shared/bidi_text.h"
#include "features/messenger/presentation/shared/bubble_ink.h"
#include "translations/app_translations.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCursor>
#include <QStyle>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QPainterPath>

#include <algorithm>

namespace {

using Read = ChatJsonReader;
using Block = MessageRowGeometry::Block;

QString translated(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

// Shared by the file card and by the cards that replace a failed video or voice note. paintCard
// places its two lines from the top of a box this high.
constexpr qreal cardHeight = 58;

// Server texts keep their own direction in a mirrored layout ("1 hour ago" stays as written).
void drawAuto(QPainter& p, const QRectF& box, int flags, const QString& text) {
    // The painter's direction is swapped only for this one string and put back, so what is drawn
    // next still follows the row's own direction.
    const Qt::LayoutDirection before = p.layoutDirection();
    p.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    p.drawText(box, flags, text);
    p.setLayoutDirection(before);
}
// A piece laid out left to right inside `box`, put at its mirrored place in a right-to-left row.
QRectF within(const QRectF& box, QRectF piece, bool rtl) {
    // The distance to the left edge becomes the distance to the right one. In a box from 0 to 300,
    // a piece from 11 to 49 moves to 300 - 49 = 251 and ends at 289, again 11 from the edge.
    if (rtl) piece.moveLeft(box.left() + box.right() - piece.right());
    return piece;
}

// Reserved under the bubble by hitTest when a message has reactions; paintChip takes the height
// from the rectangle it is given.
constexpr qreal chipHeight = 26;

// chipWidth() and paintChip() both build on these numbers. A change made in only one of the two
// would cut the count or leave a hole beside it.
constexpr qreal chipInset = 8;
constexpr qreal chipBadge = 18;
constexpr qreal chipBadgeStep = 12;
constexpr qreal chipCountGap = 4;

using MessageSpeechRules::storyTitle;

}  // namespace

// One row as last laid out, cached by message id. The message, side and width are the key it is
// checked against in layoutOf(); the rest is what hitTest works out and paint() reads.
struct MessageRowPainter::Layout {
    ChatMessage message;
    bool isMine = false;
    int width = 0;
    // The two failure flags and the aspect ratio keep what the last player reported, so a row
    // holds its size after its player is gone.
    bool videoFailed = false;
    bool voiceFailed = false;
    qreal videoAspect = 16.0 / 9.0;
    // A height of 0 means not laid out yet, or to be laid out again. hitTest looks at that before
    // it trusts the other rectangles.
    MessageRowGeometry geometry;
    // Null while the bubble shows no text. The layout owns the document, so removing the layout
    // from the cache also deletes the document.
    std::unique_ptr<RemoteHtmlDocument> text;
    // The links' colour in `text`, as the ink was when it was laid out.
    QColor linkColor;
};

// The cache holds up to 240 layouts, each inserted at the default cost of 1; beyond that the least
// recently used are deleted. The heights in rows_ remain, so a row scrolled far away need not be
// laid out again just to know its height. The fonts set here are the ones used for both measuring
// and drawing.
MessageRowPainter::MessageRowPainter(RemoteImageProvider* images) : images_(images), layouts_(240) {
    textFont_.setPixelSize(15);
    textFont_.setWeight(QFont::Medium);
    smallFont_.setPixelSize(12);
    nameFont_.setPixelSize(12);
    nameFont_.setWeight(QFont::DemiBold);
    boldFont_.setPixelSize(14);
    boldFont_.setWeight(QFont::Bold);
}

// Defined here because Layout and BubbleInk are complete types in this source file, as deleting
// the cached objects requires.
MessageRowPainter::~MessageRowPainter() = default;

void MessageRowPainter::setLook(const Look& look) {
    // An unchanged look must not get past this point, or every call would throw away all layouts
    // and shape their texts again. A changed one has to, since the direction moves the rectangles
    // and the dark flag picks the link colour written into the text documents.
    if (look == look_) return;
    look_ = look;
    forgetAll();
}

// Until a context is set, picture() only reads the provider's cache and requests nothing. The
// callback stands for a repaint of the whole list; setRowPictureArrived supplies the narrower one
// for single rows.
void MessageRowPainter::setImageArrived(QObject* context, std::function<void()> arrived) {
    imageContext_ = context;
    imageArrived_ = std::move(arrived);
}

// Returns the picture if the provider has it by now, else a null image, and requests it as a side
// effect. It is called in the middle of painting, so it never waits. The message id is noted so
// that the arrival can name the rows to repaint.
QImage MessageRowPainter::picture(const QString& url, const QString& messageId, const QPainter* p, const QSizeF& box,
                                  bool cover) const {
    const QUrl address = HtmlSanitizer::allowedImage(url);
    if (!address.isValid() || !images_) return {};
    QImage image = images_->cachedImage(address);
    if (!imageContext_) return image;
    // The box is in logical pixels while the request is in device pixels: 150 by 150 on a screen
    // with a ratio of 2 asks for 300 by 300. A tiny box is raised to at least 1 by 1, because an
    // empty size has its own meaning in the test below.
    const qreal ratio = p && p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QSize shown = box.isEmpty() ? QSize() : (box * ratio).toSize().expandedTo(QSize(1, 1));
    const auto asked = requested_.constFind(url);
    // An earlier request serves this one if it had no box, or if its box is at least as large in
    // both directions and it was not a fitted picture where a covering one is now needed. With 300
    // by 300 requested, 200 by 200 is covered and 320 by 100 is not.
    const bool covered = asked != requested_.constEnd() &&
                         (asked->box.isEmpty() || (!shown.isEmpty() && shown.width() <= asked->box.width() &&
                                                   shown.height() <= asked->box.height() && (asked->cover || !cover)));
    if (!covered) {
        // Asked again only when drawn larger than before (a wider window, another screen).
        Asked wider{shown, cover};
        // The new request takes the larger of each side, so two rows showing one picture in
        // different shapes settle on a common size and do not keep asking in turn. After 300 by
        // 150, a box of 200 by 200 leads to 300 by 200.
        if (asked != requested_.constEnd() && !shown.isEmpty())
            wider = Asked{shown.expandedTo(asked->box), cover || asked->cover};
        // Recorded before the request goes out and kept even if the picture fails, so a broken
        // address is not requested again at every paint.
        requested_.insert(url, wider);
        // The waiting entry has to exist before the request, because the answer may arrive inside
        // the call and pictureArrived() removes the entry. Its absence afterwards shows that no
        // row needs to wait.
        if (!waitingRows_.contains(url)) waitingRows_.insert(url, {});
        images_->requestShownImage(address, wider.box, wider.cover, imageContext_,
                                   [this, url](const QImage& got) { pictureArrived(url, got); });
        // Read again for the case where the provider answered during the request; the row then
        // draws the picture in this same paint.
        image = images_->cachedImage(address);
    }
    // Still on its way (an answer may have come at once): the row waits for it.
    if (const auto waiting = waitingRows_.find(url); waiting != waitingRows_.end()) waiting->insert(messageId);
    return image;
}

void MessageRowPainter::pictureArrived(const QString& url, const QImage& got) const {
    const QSet<QString> rows = waitingRows_.take(url);
    if (got.isNull()) return;
    // Only the rows that drew a stand-in for it repaint; a picture asked for by no row in
    // particular (the empty id) repaints them all.
    if (!rows.contains(QString()) && rowPictureArrived_) rowPictureArrived_(QStringList(rows.begin(), rows.end()));
    else if (imageArrived_) imageArrived_();
}

void MessageRowPainter::setRowPictureArrived(std::function<void(const QStringList&)> arrived) {
    rowPictureArrived_ = std::move(arrived);
}

// The height is zeroed and the layout kept, because this runs inside a signal of the document that
// the layout owns, and removing the layout would delete the sender. Both marks are needed: the
// zero makes hitTest lay the row out again, the -1 makes height() ask it to.
void MessageRowPainter::textPictureArrived(const QString& messageId) {
    if (Layout* layout = layouts_.object(messageId)) layout->geometry.height = 0;
    if (const auto row = rows_.find(messageId); row != rows_.end()) row->height = -1;
    if (imageArrived_) imageArrived_();
}

// Drops the layout and the known height but keeps the row's time label and the moment it was first
// seen. Without those two, ageing would start over from the server's old label.
void MessageRowPainter::forget(const QString& messageId) {
    layouts_.remove(messageId);
    if (const auto row = rows_.find(messageId); row != rows_.end()) row->height = -1;
}

// As with a single row, the label memory survives; only sizes and layouts go.
void MessageRowPainter::forgetAll() {
    layouts_.clear();
    for (RowMemo& row : rows_) row.height = -1;
}

QColor MessageRowPainter::borderColor() const { return look_.isDark ? QColor(0xFF223047) : QColor(0xFFD7DFEC); }
QColor MessageRowPainter::mutedColor() const { return look_.isDark ? QColor(0xFF9AA7BA) : QColor(0xFF66758B); }

// A full name that is empty or only spaces gives way to the user name, so the width measured in
// hitTest and the text drawn in paint() come from the same choice.
QString MessageRowPainter::senderName(const ChatMessage& message) const {
    return Read::isBlank(message.userFullname()) ? message.userName() : Read::trimmed(message.userFullname());
}

QString MessageRowPainter::timeText(const ChatMessage& message) const { return timeLabel(message); }

// The cached ink is checked against the current first and last gradient stops at each call, so a
// changed palette or a switch between light and dark replaces it without being announced. The
// reference holds until the next such replacement.
const BubbleInk& MessageRowPainter::ownInk() const {
    // Worked out once per palette: rows ask for it at every paint.
    const QGradientStops stops = AppColors::messengerBubbleGradientFor(look_.isDark, 1).stops();
    const QColor start = stops.first().second;
    const QColor end = stops.last().second;
    if (!ownInk_ || !ownInk_->madeFor(start, end))
        ownInk_ = std::make_unique<BubbleInk>(BubbleInk::forGradient(start, end));
    return *ownInk_;
}

// Other people's bubbles take the brand colour. Around an own bubble in a light look, the dark ink
// is used only if it reaches a contrast of 3 against each stop of the gradient; one stop below
// that is enough to switch to black.
QColor MessageRowPainter::focusRingColor(bool isMine) const {
    if (!isMine) return AppColors::brandPrimary();
    if (look_.isDark) return QColor(0xFFF5F7FF);
    // The site's colours may be dark enough that the page's ink blends into them: then black.
    const QColor ink(0xFF12172A);
    for (const QGradientStop& stop : AppColors::messengerBubbleGradientFor(false, 1).stops())
        if (BubbleInk::contrast(ink, stop.second) < 3.0) return QColor(Qt::black);
    return ink;
}

// Ages the server's relative label by the time passed since this painter first saw it. The first
// call for a message creates its entry in rows_, even though the method is const. A message
// without a relative label shows its plain time and never ages.
QString MessageRowPainter::timeLabel(const ChatMessage& message) const {
    if (message.timeAgo().isEmpty()) return message.time();
    RowMemo& seen = rows_[message.id()];
    // A new copy of the message brings the server's label afresh.
    if (seen.label != message.timeAgo()) {
        // A different label is a new starting point, so its age restarts at the current clock, and
        // the hash of the text laid out before no longer counts.
        seen.label = message.timeAgo();
        seen.seenAt = now_;
        seen.laidOutHash = 0;
    }
    // Only the difference between the two clock readings matters: a label first seen at 1,000,000
    // ms and read at 1,180,000 ms is aged by 180,000 ms, which is three minutes.
    return ConversationListTexts::localizedRelativeTimeLabel(RelativeTimeLabel::aged(seen.label, now_ - seen.seenAt));
}

// Moves the clock and returns the ids of the rows whose label now reads differently. Those rows
// are already forgotten on return, because a longer or shorter label changes the footer and can
// change the bubble's width.
QStringList MessageRowPainter::setNow(qint64 nowMs) {
    QStringList changed;
    if (nowMs == now_) return changed;
    // A clock at 0 has not been set yet. Labels seen before that carry a start of 0 and would be
    // aged by the whole first reading, so their start is moved to it.
    const bool first = now_ == 0;
    now_ = nowMs;
    if (first)
        for (RowMemo& seen : rows_) seen.seenAt = nowMs;
    // Only rows laid out can show a stale label: the others read theirs when they are laid out
    // again, so a conversation paged far back costs no more at each tick than a short one.
    // Rows of one page share their label and the moment they were first seen: each pair is aged once.
    QHash<std::pair<QString, qint64>, QString> agedLabels;
    // A copy of the keys, since forget() removes entries from the cache while the loop runs.
    const QList<QString> laidOut = layouts_.keys();
    for (const QString& id : laidOut) {
        const auto seen = rows_.constFind(id);
        if (seen == rows_.constEnd() || seen->label.isEmpty()) continue;
        const std::pair<QString, qint64> key(seen->label, seen->seenAt);
        auto aged = agedLabels.constFind(key);
        if (aged == agedLabels.constEnd())
            aged = agedLabels.insert(key, ConversationListTexts::localizedRelativeTimeLabel(
                                              RelativeTimeLabel::aged(seen->label, now_ - seen->seenAt)));
        // The hash of the text last laid out stands in for the text itself. If the aged label
        // still hashes the same, the row looks as it should and keeps its layout.
        if (qHash(*aged) == seen->laidOutHash) continue;
        changed << id;
        forget(id);
    }
    return changed;
}

// The fallback is measured as well as drawn, since hitTest and paint() both call this; the same
// goes for the subtitle, where an extension such as pdf becomes PDF.
QString MessageRowPainter::fileTitle(const ChatMessage& message) const {
    const QString name = message.fileAttachment() ? message.fileAttachment()->originalName() : QString();
    return name.isEmpty() ? translated("file_attachment") : name;
}

QString MessageRowPainter::fileSubtitle(const ChatMessage& message) const {
    const QString ext = message.fileAttachment() ? message.fileAttachment()->extension() : QString();
    return ext.isEmpty() ? translated("tap_to_open_file") : ext.toUpper();
}

// The download address comes first, the plain one only when there is none. No attachment gives an
// empty string.
QString MessageRowPainter::fileUrl(const ChatMessage& message) const {
    if (!message.fileAttachment()) return {};
    const ChatFileAttachment& file = *message.fileAttachment();
    return file.downloadUrl().isEmpty() ? file.url() : file.downloadUrl();
}

// The preview is preferred and trimmed. If it is missing or blank, the sticker's own address is
// used, which may itself be absent and then comes back empty.
QString MessageRowPainter::stickerUrl(const ChatMessage& message) const {
    return Read::isBlank(message.stickerPreview()) ? message.sticker().value_or(QString())
                                                   : Read::trimmed(*message.stickerPreview());
}

// Keeps very tall or wide videos within 9:16 and 21:9 and treats an unknown ratio (zero or below)
// as 16:9. At a width of 320, a 16:9 video is 180 high, while a 1:4 one is held to 9:16 and
// becomes 569. The width is at least 1, so the height never comes from a zero width.
QSizeF MessageRowPainter::videoSizeFor(qreal aspectRatio, qreal maxWidth) {
    const qreal aspect = aspectRatio > 0 ? qBound(9.0 / 16.0, aspectRatio, 21.0 / 9.0) : 16.0 / 9.0;
    const qreal width = std::max<qreal>(1, std::min(videoSize.width(), maxWidth));
    return QSizeF(width, std::round(width / aspect));
}

// Measured from the left edge and held between 0 and 1, so a drag beyond either end stays at that
// end. On a track from 100 to 300, x = 150 gives 0.25 and x = 50 gives 0. A track without width
// gives 0 and avoids the division.
qreal MessageRowPainter::trackFraction(const QRectF& track, qreal x) {
    if (track.width() <= 0) return 0;
    return qBound(0.0, (x - track.left()) / track.width(), 1.0);
}

// The track fills the space between the play button and the time text, so its width depends on the
// text the note shows now. The bold font must match the one paint() uses for the time. With a card
// 280 wide and a time 32 wide, it runs from 59 to 230. Painting and hit testing both take it from
// here, already mirrored.
QRectF MessageRowPainter::voiceTrack(const QRectF& r, const InlineVoiceNote* note) const {
    QFont timeFont = smallFont_;
    timeFont.setBold(true);
    const qreal timeWidth = QFontMetricsF(timeFont).horizontalAdvance(note ? note->timeText() : QStringLiteral("00:00"));
    const qreal left = r.left() + 11 + 38 + 10;
    const qreal right = r.right() - 12 - timeWidth - 6;
    return within(r, QRectF(left, r.top() + 38, right - left, 3), look_.direction == Qt::RightToLeft);
}

QRectF MessageRowPainter::videoFullScreenButton(const QRectF& r) { return QRectF(r.right() - 8 - 28, r.bottom() - 8 - 28, 28, 28); }

// Centred on the full-screen button's height and ending 10 before it. In a video 320 wide the
// button starts at 284, so the track runs from 12 to 274. Neither of the two is mirrored in a
// right-to-left row.
QRectF MessageRowPainter::videoTrack(const QRectF& r) {
    const QRectF button = videoFullScreenButton(r);
    return QRectF(r.left() + 12, button.center().y() - 1.5, button.left() - 10 - r.left() - 12, 3);
}

// Returns the cached layout if the message, side and width still match, else puts in a fresh one
// whose geometry is empty until hitTest fills it. The reference points into the cache: forgetting
// the row or inserting others may delete it, so it must not be kept beyond the current call.
MessageRowPainter::Layout& MessageRowPainter::layoutOf(const ChatMessage& message, bool isMine, int width) {
    // The caller passes the media it knows of through height()/paint(); failures are read there.
    Layout* layout = layouts_.object(message.id());
    if (layout && layout->width == width && layout->isMine == isMine && layout->message == message) return *layout;
    auto fresh = std::make_unique<Layout>();
    fresh->message = message;
    fresh->isMine = isMine;
    fresh->width = width;
    // An address no player can open is the card from the start.
    const auto unusable = [](const std::optional<QString>& url) {
        return !MediaPlayer::isPlayableSource(QUrl(Read::trimmed(url.value_or(QString())), QUrl::StrictMode));
    };
    fresh->videoFailed = message.hasVideo() && unusable(message.video());
    fresh->voiceFailed = message.hasVoiceNote() && unusable(message.voiceNote());
    Layout* made = fresh.get();
    // The cache takes ownership and deletes an older layout stored under the same id.
    layouts_.insert(message.id(), fresh.release());
    return *made;
}

// Reads the stored geometry and does not compute it, so the row must have been measured or painted
// at this width and side before. For a fresh layout the rectangle is null.
QRectF MessageRowPainter::bubbleRect(const ChatMessage& message, bool isMine, int width) {
    return layoutOf(message, isMine, width).geometry.bubble;
}

// Answers from the remembered heights where it can and lays the row out otherwise. What is
// remembered is looked up by id alone, so a changed message needs forget() before its new height
// shows.
int MessageRowPainter::height(const ChatMessage& message, bool isMine, int width) {
    // Heights are remembered for one width at a time. Another width voids them all, since lines
    // wrap differently and media scale with the row.
    if (width != heightsWidth_) {
        for (RowMemo& row : rows_) row.height = -1;
        heightsWidth_ = width;
    }
    if (const int known = knownHeight(message.id()); known >= 0) return known;
    Media none;
    // The point lies outside the row, so hitTest only lays it out. The height is rounded up to
    // whole pixels, so that rows stacked by it do not overlap by a fraction.
    const int h = int(std::ceil(hitTest(message, isMine, width, QPointF(-1, -1), none).rect.height()));
    rows_[message.id()].height = h;
    return h;
}

// No right, centred or justified paragraph, no right-to-left one, no table or rule that takes
// the page's width.
bool MessageRowPainter::linesStartAtTheLeft(QTextDocument& document) {
    // Tables are child frames of the root frame, so this one test rules them out along with other
    // nested frames.
    if (!document.rootFrame()->childFrames().isEmpty()) return false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (block.textDirection() != Qt::LeftToRight || (align & ~(Qt::AlignLeft | Qt::AlignAbsolute)) ||
            format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            return false;
    }
    return true;
}

// Brings the layout up to date, then returns the topmost target at the point, given in row
// coordinates. The media passed in decide the sizes of failed or odd-shaped blocks and which
// controls can be hit. Outside all targets the result keeps its default target with the whole
// row's rectangle, and that is what height() reads.
MessageRowPainter::Hit MessageRowPainter::hitTest(const ChatMessage& message, bool isMine, int width, QPointF at,
                                                  const Media& media) {
    Layout& l = layoutOf(message, isMine, width);
    // With a player at hand its state decides. Without one the layout's memory does, so a row
    // scrolled out of sight keeps the size it had while its video or voice note was open.
    const bool videoFailed = media.video ? media.video->phase() == InlineVideo::Phase::failed : l.videoFailed;
    const bool voiceFailed = media.voiceNote ? media.voiceNote->hasError() : l.voiceFailed;
    const qreal videoAspect = media.video && media.video->phase() == InlineVideo::Phase::ready ? media.video->aspectRatio()
                                                                                              : l.videoAspect;
    // Only these changes need a new geometry. Others, such as playing, position or loaded frames,
    // leave the sizes alone, so a playing video does not have its row's text shaped again at each
    // frame.
    if (l.geometry.height <= 0 || videoFailed != l.videoFailed || voiceFailed != l.voiceFailed ||
        videoAspect != l.videoAspect) {
        l.videoFailed = videoFailed;
        l.voiceFailed = voiceFailed;
        l.videoAspect = videoAspect;
        MessageRowGeometry::Inputs in;
        in.width = width;
        in.isMine = isMine;
        in.direction = look_.direction;
        in.hasVideo = message.hasVideo();
        // What remains inside the bubble's side paddings: in a row 500 wide, 390 - 32 = 358, or
        // 440 - 32 = 408 with a video.
        const qreal maxContent = MessageRowGeometry::maxContentWidth(in.hasVideo, width);
        if (!isMine) {
            const QFontMetricsF m(nameFont_);
            // The name starts 4 from its edge and is cut 4 short of the other one, hence the 8. A
            // longer name is elided when painted.
            in.senderName = QSizeF(std::min<qreal>(m.horizontalAdvance(senderName(message)), width - 8), m.height());
        }
        const QFontMetricsF bold(boldFont_);
        const QFontMetricsF small(smallFont_);
        const auto cardWidth = [&](const QString& title, const QString& subtitle) {
            // Left margin 12, icon 18, gap 10 and right margin 12 around the wider of the two
            // lines; paintCard uses the same offsets. A title 120 wide makes a card of 172, unless
            // the bubble allows less, and then the lines are elided.
            return std::min(maxContent, 12 + 18 + 10 + std::max(bold.horizontalAdvance(title), small.horizontalAdvance(subtitle)) + 12);
        };
        if (message.storyAction()) in.storyCard = QSizeF(storyCardSize.width(), storyCardHeight(message));
        if (message.hasSticker()) {
            const bool titled = !Read::isBlank(message.stickerTitle());
            in.sticker = QSizeF(stickerSize.width(), stickerSize.height() + (titled ? 6 + small.height() : 0));
        }
        if (message.hasImage()) in.image = imageSize;
        if (message.hasVideo())
            in.video = videoFailed ? QSizeF(cardWidth(translated("video_attachment"), translated("tap_to_open_video")), cardHeight)
                                   : videoSizeFor(videoAspect, maxContent);
        if (message.hasVoiceNote())
            in.voiceNote = voiceFailed ? QSizeF(cardWidth(translated("voice_note"), translated("tap_to_open_audio")), cardHeight) : voiceNoteSize;
        if (message.fileAttachment()) in.fileCard = QSizeF(cardWidth(fileTitle(message), fileSubtitle(message)), cardHeight);
        // The old document goes first, so a message that no longer shows text is left with none.
        l.text.reset();
        if (MessageText::shouldShowMessageText(message)) {
            l.text = std::make_unique<RemoteHtmlDocument>(images_);
            l.text->setDefaultFont(textFont_);
            l.text->setDocumentMargin(0);
            l.text->setMaxImageWidth(int(maxContent));
            // A picture of the text that arrives later makes the bubble taller: the row lays out
            // again (here, at the next measure, not inside the document's own signal).
            QObject::connect(l.text.get(), &RemoteHtmlDocument::imageLoaded, l.text.get(),
                             [this, id = message.id()] { textPictureArrived(id); });
            // Remembered because the colour is fixed in the document's style sheet from here on.
            // paint() compares it with the current ink and overrides the links if they differ.
            l.linkColor = isMine ? ownInk().text : AppColors::messengerAccentFor(look_.isDark);
            l.text->setDefaultStyleSheet(QStringLiteral("a { color: %1; text-decoration: underline; }").arg(l.linkColor.name()));
            l.text->setHtml(MessageText::bubbleHtml(message.displayMessage()));
            // Keep each paragraph's shaped glyphs once laid out: drawing would shape it again,
            // decoding every colour emoji from its font once more.
            for (QTextBlock block = l.text->begin(); block.isValid(); block = block.next())
                if (QTextLayout* blockLayout = block.layout()) blockLayout->setCacheEnabled(true);
            // Laid out at the widest allowed width first, since the ideal width is known only
            // after the lines are broken. A short text of 83.4 then gives a bubble content of 84,
            // rounded up so that the last word does not wrap.
            l.text->setTextWidth(maxContent);
            const qreal ideal = std::min(maxContent, std::ceil(l.text->idealWidth()));
            // The bubble takes the ideal width. A text that fills the widest bubble, or whose
            // lines all start at the left, is laid out at that width already, shaped once;
            // another is laid out again so its alignment follows the bubble.
            if (std::max<qreal>(ideal, 1) != maxContent && !linesStartAtTheLeft(*l.text))
                l.text->setTextWidth(std::max<qreal>(ideal, 1));
            in.text = QSizeF(ideal, l.text->size().height());
        }
        if (message.isEdited()) in.editedWidth = small.horizontalAdvance(translated("edited"));
        const QString time = timeText(message);
        in.timeWidth = small.horizontalAdvance(time);
        // Records which label this layout was measured with, for setNow() to compare against.
        // Messages without a relative label may have no entry, and none is made here.
        if (const auto seen = rows_.find(message.id()); seen != rows_.end()) seen->laidOutHash = qHash(time);
        if (message.reactionsTotalCount() > 0) in.chip = QSizeF(chipWidth(message), chipHeight);
        l.geometry = MessageRowGeometry::compute(in);
        // Also refreshes the remembered height when the layout was redone for a player's sake, for
        // example when a video turns out to be taller. At a width other than the one being
        // remembered, the value would be wrong for the others, so it is left out.
        if (width == heightsWidth_) rows_[message.id()].height = int(std::ceil(l.geometry.height));
    }
    const MessageRowGeometry& g = l.geometry;
    Hit hit;
    hit.rect = QRectF(0, 0, width, g.height);
    // Points outside end here, including the (-1, -1) used to ask for a layout only.
    if (!hit.rect.contains(at)) return hit;
    const auto in = [&](const QRectF& r) { return !r.isNull() && r.contains(at); };
    // From here the order matters: the small controls and the blocks lie inside the bubble, so the
    // bubble itself is tested last and catches what no part claimed.
    if (in(g.reactionButton)) return {Target::reactionButton, {}, g.reactionButton};
    if (in(g.chip)) return {Target::chip, {}, g.chip};
    if (in(g.rectOf(Block::image))) return {Target::image, message.image().value_or(QString()), g.rectOf(Block::image)};
    if (const QRectF r = g.rectOf(Block::video); in(r)) {
        const QString url = message.video().value_or(QString());
        const QRectF corner(r.right() - 8 - 28, r.top() + 8, 28, 28);
        // The open-outside corner goes before the playback controls and works while the video is
        // still loading. A failed video has no corner, as its whole card opens outside.
        if (!videoFailed && corner.contains(at)) return {Target::videoExternal, url, corner};
        const InlineVideo* video = media.video;
        if (video && video->phase() == InlineVideo::Phase::ready && video->controlsShown()) {
            if (videoFullScreenButton(r).contains(at)) return {Target::videoFullScreen, url, videoFullScreenButton(r)};
            const QRectF track = videoTrack(r);
            // The bar is only 3 high, so presses count 10 above and below it and 6 beyond its
            // ends. The rectangle returned is still the bar itself, so that trackFraction() gives
            // 0 and 1 at its real ends. Without a known duration there is nothing to seek in, and
            // the press counts as one on the video.
            if (video->duration().count() > 0 && track.adjusted(-6, -10, 6, 10).contains(at))
                return {Target::videoSeek, url, track};
        }
        return {videoFailed ? Target::videoExternal : Target::video, url, r};
    }
    if (const QRectF r = g.rectOf(Block::voiceNote); in(r)) {
        const QString url = message.voiceNote().value_or(QString());
        if (voiceFailed) return {Target::voiceExternal, url, r};
        const bool rtl = look_.direction == Qt::RightToLeft;
        const QRectF play = within(r, QRectF(r.left() + 11, r.top() + 11, 38, 38), rtl);
        // Four pixels larger each way than the icon drawn in paint(), to be easier to hit.
        const QRectF external = within(r, QRectF(r.right() - 28, r.bottom() - 26, 20, 20), rtl);
        if (play.contains(at)) return {Target::voicePlay, url, play};
        if (external.contains(at)) return {Target::voiceExternal, url, external};
        // The thumb's halo (radius 12) around the track takes presses too.
        const QRectF track = voiceTrack(r, media.voiceNote);
        if (media.voiceNote && media.voiceNote->isSeekEnabled() && track.adjusted(-5, -12, 5, 12).contains(at))
            return {Target::voiceSeek, url, track};
        // The rest of the voice card does nothing of its own and counts as the bubble.
        return {Target::bubble, {}, g.bubble};
    }
    if (const QRectF r = g.rectOf(Block::fileCard); in(r)) return {Target::fileCard, fileUrl(message), r};
    if (const QRectF r = g.rectOf(Block::text); in(r) && l.text) {
        // The document has its own origin at the text block's corner, so the point is shifted into
        // it. Text that is not a link falls through to the bubble.
        const QString anchor = l.text->documentLayout()->anchorAt(at - r.topLeft());
        if (!anchor.isEmpty()) return {Target::link, anchor, r};
    }
    if (in(g.bubble)) return {Target::bubble, {}, g.bubble};
    return hit;
}

// Draws the icon card used for files and failed media. One colour gives the fill, border, icon and
// subtitle at different strengths, so the card suits whichever bubble it lies in.
void MessageRowPainter::paintCard(QPainter& p, const QRectF& box, int glyph, const QString& title, const QString& subtitle,
                                  const QColor& color) const {
    QColor fill = color;
    fill.setAlphaF(0.08);
    QColor border = color;
    border.setAlphaF(0.18);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // The half-pixel inset puts the 1-pixel border fully inside the box; drawn on the edge itself,
    // half of it would fall outside. The same inset is used for the other outlines here.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const bool rtl = look_.direction == Qt::RightToLeft;
    AppIcon::paint(p, within(box, QRectF(box.left() + 12, box.center().y() - 9, 18, 18), rtl), AppIconGlyph(glyph), color);
    // 12 margin, 18 icon and 10 gap, as counted in hitTest's card width.
    const qreal textLeft = box.left() + 40;
    const qreal textWidth = box.right() - 12 - textLeft;
    p.setFont(boldFont_);
    // On an own bubble the card is drawn in white; elsewhere its title takes the text colour.
    const bool onOwnBubble = color == ownInk().text;
    p.setPen(onOwnBubble ? color : (look_.isDark ? QColor(0xFFF5F7FF) : QColor(0xFF12172A)));
    const QFontMetricsF bold(boldFont_);
    const Qt::Alignment start = BidiText::leading(look_.direction);
    drawAuto(p, within(box, QRectF(textLeft, box.top() + 10, textWidth, bold.height()), rtl), start,
               bold.elidedText(title, Qt::ElideRight, textWidth));
    p.setFont(smallFont_);
    p.setPen(color);
    const QFontMetricsF small(smallFont_);
    drawAuto(p, within(box, QRectF(textLeft, box.top() + 12 + bold.height(), textWidth, small.height()), rtl), start,
               small.elidedText(subtitle, Qt::ElideRight, textWidth));
}

// A row has one animation at most. The image takes it, and the sticker only when there is no
// image; paint() gives the frames out by the same rule.
QString MessageRowPainter::animatedUrl(const ChatMessage& message) const {
    if (message.hasImage()) return message.image().value_or(QString());
    return message.hasSticker() ? stickerUrl(message) : QString();
}

// Draws the animation's frame if there is one, else the still picture, clipped to rounded corners.
// Without either it fills the box faintly, writes the fallback text if given, and returns false.
bool MessageRowPainter::paintPicture(QPainter& p, const QRectF& box, const QString& url, const QString& fallback,
                                     qreal radius, bool cover, const QImage& frame) const {
    // With a frame at hand the still picture is not requested. The empty id marks the request as
    // belonging to no particular row, so its arrival repaints the whole list.
    const QImage image = frame.isNull() ? picture(url, QString(), &p, box.size(), cover) : frame;
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    if (image.isNull()) {
        QColor fill = mutedColor();
        fill.setAlphaF(0.12);
        p.fillPath(clip, fill);
        if (!fallback.isEmpty()) {
            p.setPen(look_.isDark ? QColor(0xFFF5F7FF) : QColor(0xFF12172A));
            p.setFont(smallFont_);
            drawAuto(p, box, Qt::AlignCenter, fallback);
        }
        return false;
    }
    p.save();
    p.setClipPath(clip);
    // Covering fills the box and cuts the excess, fitting shows the whole picture. A 400 by 200
    // image in a 200 by 200 box is drawn at 400 by 200, losing 100 on each side, or at 200 by 100
    // when fitted. Either way it is centred.
    const QSizeF scaled = QSizeF(image.size()).scaled(box.size(), cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    p.restore();
    return true;
}

// Draws a row at its place in the viewport. The given rectangle supplies the position and the
// width used for the layout; the height comes from the geometry. All that follows is in row
// coordinates, from the translation below until the final restore.
void MessageRowPainter::paint(QPainter& p, const QRectF& row, const ChatMessage& message, bool isMine, const Media& media) {
    // Called for its layout alone. The current media must go in here, so that the failure flags
    // and sizes read below match the players on screen.
    hitTest(message, isMine, int(row.width()), QPointF(-1, -1), media);
    Layout& l = layoutOf(message, isMine, int(row.width()));
    const MessageRowGeometry& g = l.geometry;
    p.save();
    // Stacked marks and tall glyphs in someone's text stay inside their own row.
    p.setClipRect(row, Qt::IntersectClip);
    p.translate(row.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    const QColor muted = mutedColor();
    // Own bubbles take the one ink that reads on their fill.
    const BubbleInk& ink = ownInk();
    const QColor textColor = isMine ? ink.text : (look_.isDark ? QColor(0xFFF5F7FF) : QColor(0xFF12172A));
    QColor secondary = isMine ? ink.secondary : muted;

    if (!g.senderName.isNull()) {
        p.setFont(nameFont_);
        p.setPen(muted);
        drawAuto(p, g.senderName, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(nameFont_).elidedText(senderName(message), Qt::ElideRight, g.senderName.width()));
    }
    if (isMine) {
        // The site's colours, darkened where the ink needs it.
        QLinearGradient gradient(g.bubble.left(), 0, g.bubble.right(), 0);
        gradient.setColorAt(0, ink.start());
        gradient.setColorAt(1, ink.end());
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(g.bubble, MessageRowGeometry::radius, MessageRowGeometry::radius);
    } else {
        p.setPen(QPen(borderColor(), 1));
        p.setBrush(look_.isDark ? QColor(0xFF182234) : QColor(0xFFEFF3FA));
        p.drawRoundedRect(g.bubble.adjusted(0.5, 0.5, -0.5, -0.5), MessageRowGeometry::radius, MessageRowGeometry::radius);
    }

    for (const MessageRowGeometry::Part& part : g.parts) {
        const QRectF& r = part.rect;
        switch (part.block) {
        case Block::storyCard:
            paintStoryCard(p, r, message, isMine);
            break;
        case Block::sticker: {
            // The title lies under the picture, within the extra height that hitTest added for it.
            const QRectF pic(r.left() + (r.width() - 150) / 2, r.top(), 150, 150);
            const QImage frame = media.animation && !message.hasImage() ? media.animation->frame() : QImage();
            // Loading or failed, a sticker is its sticker mark, not an empty box.
            if (frame.isNull() && picture(stickerUrl(message), QString(), &p, pic.size()).isNull())
                AppIcon::paint(p, QRectF(pic.center() - QPointF(11, 11), QSizeF(22, 22)), AppIconGlyph::sticker, muted);
            else
                paintPicture(p, pic, stickerUrl(message), QString(), 0, false, frame);
            if (!Read::isBlank(message.stickerTitle())) {
                p.setFont(smallFont_);
                p.setPen(secondary);
                drawAuto(p, QRectF(r.left(), pic.bottom() + 6, r.width(), r.bottom() - pic.bottom() - 6), Qt::AlignCenter,
                           QFontMetricsF(smallFont_).elidedText(Read::trimmed(*message.stickerTitle()), Qt::ElideRight, r.width()));
            }
            break;
        }
        case Block::image: {
            const QString url = message.image().value_or(QString());
            paintPicture(p, r, url, translated("image"), 14, true, media.animation ? media.animation->frame() : QImage());
            const QRectF badge(r.right() - 10 - 34, r.bottom() - 10 - 34, 34, 34);
            p.setPen(QPen(QColor(255, 255, 255, 36), 1));
            p.setBrush(QColor(0, 0, 0, 133));
            p.drawEllipse(badge);
            AppIcon::paint(p, badge.adjusted(8, 8, -8, -8), AppIconGlyph::enlarge, Qt::white);
            break;
        }
        case Block::video: {
            if (l.videoFailed) {
                paintCard(p, r, int(AppIconGlyph::videoCall), translated("video_attachment"), translated("tap_to_open_video"), isMine ? ownInk().text : muted);
                break;
            }
            QPainterPath clip;
            clip.addRoundedRect(r, 14, 14);
            // The black ground shows as bars where the video's shape differs from its box, and as
            // the whole area before the first frame.
            p.fillPath(clip, Qt::black);
            const InlineVideo* video = media.video;
            if (video && !video->frame().isNull()) {
                p.save();
                p.setClipPath(clip);
                const QSizeF s = QSizeF(video->frame().size()).scaled(r.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height()), video->frame());
                p.restore();
            }
            // No player yet looks the same as a player still loading. Once loaded, a video that is
            // not playing shows the play button over its frame.
            if (!video || video->phase() == InlineVideo::Phase::loading) {
                p.setPen(QColor(255, 255, 255, 200));
                p.setFont(smallFont_);
                drawAuto(p, r, Qt::AlignCenter, translated("loading_video"));
            } else if (!video->isPlaying()) {
                const QRectF button(r.center() - QPointF(24, 24), QSizeF(48, 48));
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 0, 0, 120));
                p.drawEllipse(button);
                AppIcon::paint(p, button.adjusted(12, 12, -12, -12), AppIconGlyph::play, Qt::white);
            }
            // The same conditions under which hitTest offers the controls, so nothing can be
            // pressed that is not seen.
            if (video && video->phase() == InlineVideo::Phase::ready && video->controlsShown()) {
                const QRectF track = videoTrack(r);
                const QColor primary = AppColors::messengerAccentFor(look_.isDark);
                p.fillRect(track, QColor(255, 255, 255, 46));
                if (video->duration().count() > 0) {
                    // Held within the track in case the position runs past the duration. At 15 of
                    // 60 seconds the fraction is 0.25, which fills 65.5 of a 262 wide track.
                    const qreal fraction = qBound(0.0, qreal(video->position().count()) / qreal(video->duration().count()), 1.0);
                    p.fillRect(QRectF(track.left(), track.top(), track.width() * fraction, 3), primary);
                    p.setPen(Qt::NoPen);
                    p.setBrush(primary);
                    p.drawEllipse(QPointF(track.left() + track.width() * fraction, track.center().y()), 5, 5);
                }
                const QRectF full = videoFullScreenButton(r);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 0, 0, 107));
                p.drawEllipse(full);
                AppIcon::paint(p, full.adjusted(6, 6, -6, -6), AppIconGlyph::enlarge, Qt::white);
            }
            const QRectF corner(r.right() - 8 - 28, r.top() + 8, 28, 28);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 107));
            p.drawEllipse(corner);
            AppIcon::paint(p, corner.adjusted(6, 6, -6, -6), AppIconGlyph::openExternal, Qt::white);
            break;
        }
        case Block::voiceNote: {
            if (l.voiceFailed) {
                paintCard(p, r, int(AppIconGlyph::audioFile), translated("voice_note"), translated("tap_to_open_audio"), isMine ? ownInk().text : muted);
                break;
            }
            const InlineVoiceNote* note = media.voiceNote;
            QColor border = muted;
            border.setAlphaF(0.16);
            p.setPen(QPen(border, 1));
            p.setBrush(QColor(0, 0, 0, isMine ? 20 : 10));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
            const bool rtl = look_.direction == Qt::RightToLeft;
            const QRectF playLtr(r.left() + 11, r.top() + 11, 38, 38);
            const QRectF play = within(r, playLtr, rtl);
            // The gradient is stretched over the button's own left and right edges, after
            // mirroring, so both colours show on the circle wherever it sits.
            QLinearGradient brand = AppColors::brandGradient(1);
            brand.setStart(play.left(), 0);
            brand.setFinalStop(play.right(), 0);
            p.setPen(Qt::NoPen);
            p.setBrush(brand);
            p.drawEllipse(play);
            const bool loading = !note || note->isLoading();
            if (loading) {
                p.setPen(QPen(Qt::white, 2));
                p.setBrush(Qt::NoBrush);
                // Angles are in sixteenths of a degree. The arc starts at the top and runs 270
                // degrees clockwise, an open ring for loading.
                p.drawArc(play.adjusted(11, 11, -11, -11), 90 * 16, -270 * 16);
            } else {
                AppIcon::paint(p, play.adjusted(9, 9, -9, -9), note->isPlaying() ? AppIconGlyph::pause : AppIconGlyph::play, Qt::white);
            }
            const QString time = note ? note->timeText() : QStringLiteral("00:00");
            QFont timeFont = smallFont_;
            timeFont.setBold(true);
            const qreal timeWidth = QFontMetricsF(timeFont).horizontalAdvance(time);
            const QRectF track = voiceTrack(r, note);
            p.setFont(boldFont_);
            p.setPen(QPen(textColor));
            // The title over the track, at the card's start edge.
            drawAuto(p, QRectF(track.left(), r.top() + 10, track.width(), 20), BidiText::leading(look_.direction),
                     translated("voice_note"));
            QColor rest = muted;
            rest.setAlphaF(0.22);
            p.fillRect(track, rest);
            // A maximum of 1 or less means there is no usable length yet, so the track stays empty
            // and nothing is divided by zero. A value of 30 out of 120 fills a quarter.
            const qreal fraction = note && note->seekMaximum() > 1 ? qreal(note->seekValue()) / note->seekMaximum() : 0;
            const QColor primary = AppColors::messengerAccentFor(look_.isDark);
            // The track fills from the play button's side.
            const QRectF done = within(track, QRectF(track.left(), track.top(), track.width() * fraction, 3), rtl);
            p.fillRect(done, isMine ? ink.text : primary);
            p.setBrush(isMine ? ink.text : primary);
            // The thumb sits at the moving end of the fill: the right one normally, the left one
            // when the track fills from the right.
            p.drawEllipse(QPointF(rtl ? done.left() : done.right(), track.center().y()), 5, 5);
            p.setFont(timeFont);
            const QRectF timeBox = within(r, QRectF(r.right() - 12 - timeWidth, r.top() + 10, timeWidth, 18), rtl);
            p.setPen(QPen(secondary));
            drawAuto(p, timeBox, Qt::AlignCenter, time);
            const QRectF openBox = within(r, QRectF(r.right() - 28, r.bottom() - 26, 16, 16), rtl);
            AppIcon::paint(p, openBox, AppIconGlyph::openExternal, secondary);
            break;
        }
        case Block::fileCard:
            paintCard(p, r, int(AppIconGlyph::document), fileTitle(message), fileSubtitle(message), isMine ? ownInk().text : muted);
            break;
        case Block::text:
            if (l.text) {
                // The document draws from its own origin, so the painter is moved to the block's
                // corner and restored before the footer.
                p.save();
                p.translate(r.topLeft());
                QAbstractTextDocumentLayout::PaintContext context;
                context.palette.setColor(QPalette::Text, textColor);
                if (isMine && l.linkColor != textColor) {
                    // Links laid out in an older ink take the bubble's one; the document keeps
                    // its own formats.
                    QAbstractTextDocumentLayout::Selection all;
                    all.cursor = QTextCursor(l.text.get());
                    all.cursor.select(QTextCursor::Document);
                    all.format.setForeground(textColor);
                    context.selections.append(all);
                }
                l.text->documentLayout()->draw(&p, context);
                p.restore();
            }
            break;
        }
    }

    // Footer: reaction button, "Edited", time and, on own messages, the check.
    const bool reacted = message.iReact() || !Read::isBlank(message.iReaction());
    const QColor reactedColor = isMine ? ink.text : AppColors::messengerAccentFor(look_.isDark);
    // A message the user has reacted to shows the emoji icon in a stronger colour; otherwise the
    // button is a plain menu mark.
    AppIcon::paint(p, g.reactionButton, reacted ? AppIconGlyph::emoji : AppIconGlyph::more,
                   reacted ? reactedColor : secondary);
    p.setFont(smallFont_);
    if (!g.edited.isNull()) {
        QFont edited = smallFont_;
        edited.setWeight(QFont::DemiBold);
        p.setFont(edited);
        p.setPen(QPen(secondary));
        drawAuto(p, g.edited, Qt::AlignCenter, translated("edited"));
        p.setFont(smallFont_);
    }
    const QString time = timeText(message);
    p.setPen(secondary);
    drawAuto(p, g.time, Qt::AlignCenter, time);
    if (!g.check.isNull()) AppIcon::paint(p, g.check, AppIconGlyph::check, secondary);

    if (!g.chip.isNull()) paintChip(p, g.chip, message, isMine);
    p.restore();
}

// Breaks the story's text at the given width into at most two lines. storyCardHeight() counts them
// and paintStoryCard() draws them, so both go through here.
QStringList MessageRowPainter::storyTextLines(const QString& text, qreal width) const {
    QStringList lines;
    QTextLayout layout(text, smallFont_);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The second line is the last: what does not fit ends in an ellipsis.
            lines << QFontMetricsF(smallFont_).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Requires a message with a story action. Margins of 10, a title of 22 and a gap of 5 surround the
// name; text adds 6 and its lines at 1.25 times the font's height. With a font height of 15 and
// two lines that is 62 + 6 + 37.5 = 105.5, rounded up to 106. The standard card height is the
// minimum.
qreal MessageRowPainter::storyCardHeight(const ChatMessage& message) const {
    const QString text = Read::trimmed(message.storyAction()->story().text());
    const qreal small = QFontMetricsF(smallFont_).height();
    qreal column = 10 + 22 + 5 + small + 10;
    // 76 for the thumbnail and 12 on either side of the text column.
    if (!text.isEmpty()) column += 6 + storyTextLines(text, storyCardSize.width() - 76 - 24).size() * small * 1.25;
    return std::max(storyCardSize.height(), std::ceil(column));
}

// Draws the card for a reply or reaction to a story: thumbnail at the start edge, then title,
// author and text. The message must have a story action, which holds because hitTest plans this
// block only then. The vertical steps must stay those of storyCardHeight(), or the text would run
// out of the card.
void MessageRowPainter::paintStoryCard(QPainter& p, const QRectF& r, const ChatMessage& message, bool isMine) const {
    const ChatStoryAction& action = *message.storyAction();
    const ChatStoryActionStory& story = action.story();
    const bool rtl = look_.direction == Qt::RightToLeft;
    const QColor muted = mutedColor();
    // Own bubbles keep their one ink (white on the site's usual colours).
    const QColor ink = isMine ? ownInk().text : QColor();
    const auto faded = [](QColor c, qreal opacity) {
        c.setAlphaF(opacity);
        return c;
    };
    QPainterPath clip;
    clip.addRoundedRect(r, 14, 14);
    p.save();
    p.fillPath(clip, isMine ? faded(Qt::white, 0.12) : (look_.isDark ? QColor(0xFF111B2B) : QColor(0xFFF5F7FC)));
    p.setClipPath(clip);

    const QRectF thumb = within(r, QRectF(r.left(), r.center().y() - 44, 76, 88), rtl);
    // Requested under the message's id, so its arrival repaints the rows that wait for it and not
    // the whole list.
    const QImage shot = picture(Read::trimmed(story.media().thumbnailUrl()), message.id(), &p, thumb.size(), true);
    if (!shot.isNull()) {
        const QSizeF scaled = QSizeF(shot.size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
        p.save();
        // Intersected with the card's clip, not replacing it, so the thumbnail keeps the card's
        // rounded corners while its excess is cut.
        p.setClipRect(thumb, Qt::IntersectClip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(thumb.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), shot);
        p.restore();
    } else {
        // No thumbnail, or none yet: the story mark, also under a video's play icon.
        p.fillRect(thumb, isMine ? faded(Qt::white, 0.12) : faded(muted, 0.12));
        AppIcon::paint(p, QRectF(thumb.center() - QPointF(12, 12), QSizeF(24, 24)), AppIconGlyph::stories,
                       isMine ? ink : muted);
    }
    if (story.media().isVideo())
        AppIcon::paint(p, QRectF(thumb.center() - QPointF(13, 13), QSizeF(26, 26)), AppIconGlyph::play, Qt::white);

    const qreal left = r.left() + 76 + 12;
    const qreal w = r.right() - 12 - left;
    const qreal top = r.top() + 10;
    const QColor strong = isMine ? ink : (look_.isDark ? QColor(0xFFF5F7FF) : QColor(0xFF12172A));
    qreal titleLeft = left;
    if (action.isReaction()) {
        const QString key = MessageSpeechRules::storyReactionKey(message);
        const std::optional<ChatReactionType> type = ReactionIcon::find(reactionTypes_, key);
        p.setPen(strong);
        ReactionIcon::paint(p, within(r, QRectF(left, top, 22, 22), rtl), picture(ReactionIcon::pictureUrl(type), message.id()),
                            type, key);
        // The title starts after the mark: 22 + 7 = 29 for a reaction, 18 + 7 = 25 for a reply.
        titleLeft += 22 + 7;
    } else {
        AppIcon::paint(p, within(r, QRectF(left, top + 2, 18, 18), rtl), AppIconGlyph::replies,
                       isMine ? ink : AppColors::messengerAccentFor(look_.isDark));
        titleLeft += 18 + 7;
    }
    QFont title = boldFont_;
    title.setWeight(QFont::ExtraBold);
    p.setFont(title);
    p.setPen(strong);
    const qreal titleWidth = r.right() - 12 - titleLeft;
    drawAuto(p, within(r, QRectF(titleLeft, top, titleWidth, 22), rtl), BidiText::leading(look_.direction),
             QFontMetricsF(title).elidedText(storyTitle(message, isMine), Qt::ElideRight, titleWidth));

    QFont name = smallFont_;
    name.setBold(true);
    p.setFont(name);
    p.setPen(isMine ? faded(ink, 0.72) : muted);
    // The plain small font's height is used for the bold name too, as in storyCardHeight().
    const qreal small = QFontMetricsF(smallFont_).height();
    const qreal nameTop = top + 22 + 5;
    drawAuto(p, within(r, QRectF(left, nameTop, w, small), rtl), BidiText::leading(look_.direction),
             QFontMetricsF(name).elidedText(story.author().displayName(), Qt::ElideRight, w));
    const QString text = Read::trimmed(story.text());
    if (!text.isEmpty()) {
        p.setFont(smallFont_);
        p.setPen(isMine ? faded(ink, 0.78) : muted);
        qreal y = nameTop + small + 6;
        for (const QString& line : storyTextLines(text, w)) {
            drawAuto(p, within(r, QRectF(left, y, w, small * 1.25), rtl), BidiText::leading(look_.direction), line);
            y += small * 1.25;
        }
    }
    // Drops the card's clip before the outline, which is drawn last so that it lies over the
    // thumbnail's edge.
    p.restore();
    QPainterPath ring;
    ring.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.strokePath(ring, QPen(faded(Qt::white, isMine ? 0.18 : 0.1), 1));
}

// The list decides which badges a chip shows and so how wide it is, hence all layouts go when it
// changes. An equal list changes nothing and keeps them.
void MessageRowPainter::setReactionTypes(const QList<ChatReactionType>& types) {
    if (types == reactionTypes_) return;
    reactionTypes_ = types;
    forgetAll();
}

// One source for the count's font, so the width measured for the chip fits the number drawn in it.
QFont MessageRowPainter::chipCountFont() const {
    QFont font = smallFont_;
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// Two insets of 8, the badges, a gap of 4 and the count rounded up. The layout stores the result,
// so paintChip() must divide the space in the same way.
qreal MessageRowPainter::chipWidth(const ChatMessage& message) const {
    const QStringList keys = MessageMenuRules::chipKeys(message, reactionTypes_);
    const qreal count = QFontMetricsF(chipCountFont()).horizontalAdvance(MessageMenuRules::chipCountText(message));
    return 2 * chipInset + MessageMenuRules::clusterWidth(int(keys.size())) + chipCountGap + std::ceil(count);
}

void MessageRowPainter::paintChip(QPainter& p, const QRectF& chip, const ChatMessage& message, bool isMine) const {
    const bool reacted = message.iReact() || !Read::isBlank(message.iReaction());
    const QColor primary = AppColors::messengerAccentFor(look_.isDark);
    const MessageMenuRules::ChipLook colours =
        MessageMenuRules::chipLook(look_.isDark, isMine, reacted, primary, mutedColor());
    p.setPen(QPen(colours.ring, 1));
    p.setBrush(colours.fill);
    p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), chip.height() / 2, chip.height() / 2);

    const QStringList keys = MessageMenuRules::chipKeys(message, reactionTypes_);
    const bool rtl = look_.direction == Qt::RightToLeft;
    const qreal cluster = MessageMenuRules::clusterWidth(int(keys.size()));
    // Where the badges begin, always given as their left edge. For a chip from 0 to 100 with
    // badges 42 wide, that is 8, or 50 in a right-to-left row.
    const qreal clusterLeft = rtl ? chip.right() - chipInset - cluster : chip.left() + chipInset;
    const qreal top = chip.center().y() - chipBadge / 2;
    // Later badges lie over earlier ones; a mirrored row stacks from the right.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Each badge covers a third of the one before: three of them start at 0, 12 and 24, and
        // the last ends at 42.
        const qreal offset = i * chipBadgeStep;
        const QRectF badge(rtl ? clusterLeft + cluster - chipBadge - offset : clusterLeft + offset, top, chipBadge, chipBadge);
        p.setPen(QPen(colours.disc, 1.2));
        p.setBrush(colours.disc);
        p.drawEllipse(badge);
        // A key the site does not list still shows its emoji (a thumbs up when it has none).
        const std::optional<ChatReactionType> type = ReactionIcon::find(reactionTypes_, keys.at(i));
        const QRectF icon(badge.center() - QPointF(8, 8), QSizeF(16, 16));
        ReactionIcon::paint(p, icon, picture(ReactionIcon::pictureUrl(type), message.id()), type, keys.at(i));
    }
    p.setFont(chipCountFont());
    p.setPen(colours.count);
    // The count takes what the badges leave. In the chip above it runs from 54 to 92, or from 8 to
    // 46 when mirrored, 38 wide both ways, and is aligned to the side next to the badges or the
    // inset accordingly.
    const QRectF count = rtl ? QRectF(chip.left() + chipInset, chip.top(), clusterLeft - chipCountGap - chip.left() - chipInset, chip.height())
                             : QRectF(clusterLeft + cluster + chipCountGap, chip.top(), chip.right() - chipInset - clusterLeft - cluster - chipCountGap, chip.height());
    drawAuto(p, count, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), MessageMenuRules::chipCountText(message));
}
