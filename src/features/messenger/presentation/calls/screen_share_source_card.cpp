/*
 * Paints one shareable source as a button: a preview, a pill with its kind, a name and a subtitle.
 * The thumbnail is checked and converted once at construction, and painting uses that image or
 * falls back to an icon tile. Names come from static helpers shared by the painted text, the
 * tooltip and the accessible name, so these agree. Hover and focus only change the frame and fill.
 */
#include "features/messenger/presentation/calls/screen_share_source_card.h"

#include "core/theme/plain_tool_tip.h"

#include "translations/app_translations.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstring>

#include "core/chat/chat_call_media_session.h"
#include "core/chat/chat_json_reader.h"
#include "core/theme/app_icon.h"

ScreenShareSourceCard::ScreenShareSourceCard(const ScreenCaptureSourceInfo& source, QWidget* parent)
    : QAbstractButton(parent)
    , source_(source)
    , thumbnail_(thumbnailOf(source))
{
    setCursor(Qt::PointingHandCursor);
    // A click does not move focus to the card, so the strong focus frame does not follow the
    // mouse.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(labelOf(source_) + QStringLiteral(", ") + subtitleOf(source_));
    setToolTip(PlainToolTip::of(labelOf(source_)));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth() only when the size policy says so; overriding the method
    // alone is not enough for them.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString ScreenShareSourceCard::labelOf(const ScreenCaptureSourceInfo& source)
{
    // Only a screen's generic name is translated below. A window that happens to be called
    // "screen" keeps its name.
    const QString name = ChatCallMediaSession::screenShareDisplayName(source);
    // The window system's generic name for a screen ("screen") reads as the member's word.
    if (!source.isWindow() && name.compare(QLatin1String("screen"), Qt::CaseInsensitive) == 0)
        return AppTranslations::text(QStringLiteral("screen"));
    return name;
}

QString ScreenShareSourceCard::subtitleOf(const ScreenCaptureSourceInfo& source)
{
    if (source.isWindow()) {
        // A name of nothing but blanks counts as missing and gives the general words for a window,
        // so the subtitle line is not left blank.
        const QString name = ChatJsonReader::trimmed(source.sourceName);
        return name.isEmpty() ? AppTranslations::text(QStringLiteral("application_window")) : name;
    }
    return AppTranslations::text(source.primaryMonitor ? QStringLiteral("primary_display") : QStringLiteral("display"));
}

QImage ScreenShareSourceCard::thumbnailOf(const ScreenCaptureSourceInfo& source)
{
    if (!source.thumbImage)
        return {};
    const ThumbImageBuffer& thumb = *source.thumbImage;
    // The buffer must hold at least four bytes per pixel: 1920x1080 needs 8,294,400. Widening the
    // width before multiplying lets the product be computed as qsizetype instead of int. A longer
    // buffer is accepted and its extra bytes are ignored.
    if (thumb.width <= 0 || thumb.height <= 0 || thumb.buffer.size() < qsizetype(thumb.width) * thumb.height * 4)
        return {};
    QImage image(thumb.width, thumb.height, QImage::Format_RGBA8888);
    // Rows lie in the buffer without gaps, while scanLine() gives the start of each row in the
    // image's own layout. The pixels are copied, so the image does not need the buffer to stay
    // alive.
    for (int y = 0; y < thumb.height; ++y)
        std::memcpy(image.scanLine(y), thumb.buffer.constData() + qsizetype(y) * thumb.width * 4, size_t(thumb.width) * 4);
    return image;
}

void ScreenShareSourceCard::enterEvent(QEnterEvent* event)
{
    // The flag is needed because painting picks the frame and fill from it; update() makes the
    // change visible.
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ScreenShareSourceCard::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ScreenShareSourceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Focus wins over hover: a focused card gets the brighter, two-pixel frame whether or not the
    // pointer is on it.
    painter.setPen(QPen(QColor(255, 255, 255, hasFocus() ? 150 : (hovered_ ? 60 : 28)), hasFocus() ? 2 : 1));
    painter.setBrush(QColor(255, 255, 255, hovered_ ? 22 : 12));
    painter.drawRoundedRect(card, 22, 22);

    QFont labelFont = font();
    labelFont.setPixelSize(16);
    labelFont.setWeight(QFont::Bold);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(13);
    const QFontMetrics labelMetrics(labelFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const QRectF inner = card.adjusted(12, 12, -12, -12);
    const qreal textHeight = 12 + labelMetrics.height() + 4 + subtitleMetrics.height();
    const QRectF preview(inner.left(), inner.top(), inner.width(), qMax<qreal>(20, inner.height() - textHeight));

    QPainterPath clip;
    clip.addRoundedRect(preview, 16, 16);
    // The clip rounds the preview's corners. It is saved and restored around this part because the
    // name and subtitle lie below the preview and would be cut away.
    painter.save();
    painter.setClipPath(clip);
    const bool window = source_.isWindow();
    if (!thumbnail_.isNull()) {
        painter.fillRect(preview, QColor::fromRgba(0xFF0B1220));
        // The whole source, on the dark fill where its shape differs from the tile's.
        const QSizeF covered = QSizeF(thumbnail_.size()).scaled(preview.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(preview.center().x() - covered.width() / 2, preview.center().y() - covered.height() / 2,
                                 covered.width(), covered.height()),
                          thumbnail_);
    } else {
        QLinearGradient tile(preview.topLeft(), preview.bottomRight());
        tile.setColorAt(0, QColor::fromRgba(window ? 0xFF334155 : 0xFF1D4ED8));
        tile.setColorAt(1, QColor::fromRgba(window ? 0xFF1E293B : 0xFF1E3A8A));
        painter.fillRect(preview, tile);
        // Half of 42 is taken from the centre on both axes, so the icon sits in the middle of the
        // tile.
        const QRectF icon(preview.center().x() - 21, preview.center().y() - 21, 42, 42);
        AppIcon::paint(painter, icon, window ? AppIconGlyph::window : AppIconGlyph::monitor, QColor(255, 255, 255, 224));
    }
    painter.restore();

    QFont pillFont = font();
    pillFont.setPixelSize(12);
    pillFont.setWeight(QFont::DemiBold);
    const QString kind = AppTranslations::text(window ? QStringLiteral("window") : QStringLiteral("screen"));
    const QFontMetrics pillMetrics(pillFont);
    // The 36 added to the text covers 28 before it (8 to the icon, 16 for the icon, 4 after it)
    // and 8 behind it. A word 40 wide gives a pill 76 wide.
    const QRectF pill(preview.left() + 10, preview.top() + 10, pillMetrics.horizontalAdvance(kind) + 36, 26);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(2, 6, 23, 200));
    painter.drawRoundedRect(pill, 13, 13);
    AppIcon::paint(painter, QRectF(pill.left() + 8, pill.top() + 5, 16, 16),
                   window ? AppIconGlyph::window : AppIconGlyph::monitor, Qt::white);
    painter.setFont(pillFont);
    painter.setPen(Qt::white);
    painter.drawText(pill.adjusted(28, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, kind);

    const QRectF labelRect(inner.left(), preview.bottom() + 12, inner.width(), labelMetrics.height());
    // The label is drawn with the white pen still set from the pill, so the order of these steps
    // matters.
    painter.setFont(labelFont);
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                     labelMetrics.elidedText(labelOf(source_), Qt::ElideRight, int(inner.width())));
    painter.setFont(subtitleFont);
    // The subtitle has its own dimmer pen, set only after the label is drawn. Like the label, it
    // is shortened with an ellipsis to the inner width, so long names stay inside the card.
    painter.setPen(QColor(255, 255, 255, 163));
    painter.drawText(QRectF(inner.left(), labelRect.bottom() + 4, inner.width(), subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(subtitleOf(source_), Qt::ElideRight, int(inner.width())));
}
