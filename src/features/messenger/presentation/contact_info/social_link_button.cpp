/*
 * Draws a platform's icon in a tinted square and opens the link when clicked. The platform name is
 * normalised once at construction, and that key selects both the colour and the picture. The
 * tooltip runs on the button's own timer: entering starts it, leaving stops it and hides the text,
 * and the toolkit's tooltip event is swallowed. Icons are rendered from SVG once and then shared
 * by all buttons through a static cache.
 */
#include "features/messenger/presentation/contact_info/social_link_button.h"

#include "core/theme/plain_tool_tip.h"

#include "features/messenger/presentation/contact_info/shared_item_actions.h"
#include "features/messenger/presentation/contact_info/social_platform.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolTip>

SocialLinkButton::SocialLinkButton(const ChatSocialLink& link, bool isDark, QWidget* parent)
    : QAbstractButton(parent), link_(link), key_(SocialPlatform::normalize(link.platform())), dark_(isDark),
      hover_(new QTimer(this)) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(link.label());
    // Shown by the hover timer below, not by the toolkit.
    setToolTip(PlainToolTip::of(link.label()));
    hover_->setSingleShot(true);
    hover_->setInterval(tooltipDelayMs);
    // The text appears centred 4 pixels below the button, and only if the pointer is still over it
    // when the delay ends.
    connect(hover_, &QTimer::timeout, this, [this] {
        if (underMouse()) QToolTip::showText(mapToGlobal(QPoint(side / 2, side + 4)), toolTip(), this);
    });
    connect(this, &QAbstractButton::clicked, this, [this] { SharedItemActions::openLink(link_.url()); });
}

// Returning true for the tooltip event keeps the base class from showing the text a second time on
// its own schedule. Entering and leaving repaint because the border depends on the pointer, and
// they still go on to the base class.
bool SocialLinkButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        // The panel's own delay, not the toolkit's.
        return true;
    case QEvent::Enter:
        hover_->start();
        update();
        break;
    case QEvent::Leave:
        hover_->stop();
        QToolTip::hideText();
        update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

// Renders in device pixels so the icon stays sharp: size 20 at a ratio of 1.5 makes a 30-pixel
// image, and the ratio set on the pixmap brings it back to 20 when drawn. At least one pixel is
// used. Entries are never removed, so each combination of key, pixel size and colour stays for the
// life of the program.
QPixmap SocialLinkButton::platformPixmap(const QString& key, int size, const QColor& color, qreal ratio) {
    static QHash<QString, QPixmap> cache;
    const int pixels = qMax(1, qRound(size * ratio));
    const QString cacheKey = QStringLiteral("%1/%2/%3").arg(key).arg(pixels).arg(color.rgba());
    if (auto it = cache.constFind(cacheKey); it != cache.constEnd()) return *it;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is converted to a pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(SocialPlatform::assetPath(key));
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // The pictures are one-colour shapes: recoloured here rather than one file per theme.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn keeps the alpha already drawn and replaces the colour, so the fill reaches only
        // the shape and its soft edges.
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    cache.insert(cacheKey, pixmap);
    return pixmap;
}

void SocialLinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = SocialPlatform::color(key_, dark_);
    QColor fill = color;
    fill.setAlphaF(dark_ ? 0.18 : 0.12);
    QColor border = color;
    border.setAlphaF(dark_ ? 0.36 : 0.28);
    // Hover and keyboard focus share the same stronger border.
    if (underMouse() || hasFocus()) border.setAlphaF(0.7);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const int icon = 20;
    painter.drawPixmap(QPoint((side - icon) / 2, (side - icon) / 2),
                       platformPixmap(key_, icon, color, devicePixelRatioF()));
}
