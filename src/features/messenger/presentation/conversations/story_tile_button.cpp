/*
 * Draws one fixed-size tile of the strip entirely by hand: ring, avatar, optional plus badge and a
 * label of up to two lines. setValues is the way in for data; it stores the values, sets the
 * button's enabled state, cursor, focus policy and spoken name from the tile's kind, and asks for
 * a repaint. paintEvent then works from the stored values alone, with avatarName feeding the
 * avatar and label feeding the text, so both can differ for the same tile. A finished image load
 * also triggers a repaint, which lets a picture appear after the tile was first drawn.
 */
#include "features/messenger/presentation/conversations/story_tile_button.h"

#include "core/theme/plain_tool_tip.h"

#include "core/chat/chat_json_reader.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "translations/app_translations.h"

#include <QPainter>
#include <QTextLayout>

namespace {

QColor panelBackground(bool dark) { return dark ? QColor::fromRgba(0xFF0B1422) : QColor(Qt::white); }

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

}  // namespace

StoryTileButton::StoryTileButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(tileWidth, tileHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() highlight in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    // The signal is taken for whichever image became ready, so a tile may repaint for another's
    // picture. With `this` as context the connection ends with the tile.
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageReady, this, [this] { update(); });
}

void StoryTileButton::setValues(const Values& values) {
    // The accessible name is empty until the first call has run. Without that test, a first call
    // with default values would equal values_ and leave the button unnamed.
    if (values == values_ && !accessibleName().isEmpty()) return;
    values_ = values;
    const bool skeleton = values_.kind == Kind::skeleton;
    setEnabled(!skeleton);
    setCursor(skeleton ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(skeleton ? Qt::NoFocus : Qt::TabFocus);
    const QString text = skeleton ? AppTranslations::text(QStringLiteral("stories")) : label();
    // A button's text reads an ampersand as a shortcut mark, so the text goes through forMnemonic
    // while the accessible name keeps the plain wording.
    setText(AppTranslations::forMnemonic(text));
    setAccessibleName(text);
    setToolTip(skeleton ? QString() : PlainToolTip::of(avatarName()));
    update();
}

QString StoryTileButton::avatarName() const {
    switch (values_.kind) {
    case Kind::addStory:
        return ChatJsonReader::isBlank(values_.viewerName) ? AppTranslations::text(QStringLiteral("you"))
                                                           : values_.viewerName;
    case Kind::story: return values_.tile.displayName;
    case Kind::skeleton: break;
    }
    return {};
}

// The viewer's own story is labelled as such here, while avatarName() still gives the display name
// for the avatar and the tooltip.
QString StoryTileButton::label() const {
    switch (values_.kind) {
    case Kind::addStory: return AppTranslations::text(QStringLiteral("add_story"));
    case Kind::story:
        return values_.tile.isMine ? AppTranslations::text(QStringLiteral("my_story")) : values_.tile.displayName;
    case Kind::skeleton: break;
    }
    return {};
}

void StoryTileButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = values_.isDark;
    const QColor muted = AppNeutralColors::mutedText(dark);
    const QRectF ring((width() - 60) / 2.0, 0, 60, 60);
    // With a 64 by 98 tile the ring spans x 2 to 62 and y 0 to 60, so the label starts at 67 and
    // has 31 pixels for its two lines.
    const QRectF labelBox(0, ring.bottom() + 7, width(), height() - ring.bottom() - 7);

    if (values_.kind == Kind::skeleton) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(muted, 0.12));
        painter.drawEllipse(ring);
        painter.drawRoundedRect(QRectF((width() - 44) / 2.0, labelBox.top(), 44, 8), 4, 4);
        return;
    }
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(muted, isDown() ? 0.16 : 0.08));
        painter.drawRoundedRect(rect(), 18, 18);
    }
    const QColor primary = AppColors::brandPrimary();
    QLinearGradient gradient(ring.topLeft(), ring.bottomRight());
    if (values_.kind == Kind::addStory) {
        gradient.setColorAt(0, values_.hasMyStory ? QColor::fromRgba(0xFF22C55E) : primary);
        gradient.setColorAt(1, values_.hasMyStory ? QColor::fromRgba(0xFF7C4DFF) : withAlpha(primary, 0.56));
    } else if (values_.tile.hasUnseenItems) {
        gradient.setColorAt(0, QColor::fromRgba(0xFFFF4FA3));
        gradient.setColorAt(1, QColor::fromRgba(0xFF7C4DFF));
    } else {
        gradient.setColorAt(0, withAlpha(muted, 0.4));
        gradient.setColorAt(1, withAlpha(muted, 0.18));
    }
    // The ring is two stacked discs: 60 pixels of gradient, then 56 of panel colour, leaving a
    // 2-pixel band. The 52-pixel avatar sits 4 in, so 2 pixels of panel show between them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(ring);
    painter.setBrush(panelBackground(dark));
    painter.drawEllipse(ring.adjusted(2, 2, -2, -2));
    const QString name = avatarName();
    const QString picture = values_.kind == Kind::addStory ? values_.viewerPictureUrl : values_.tile.avatarUrl;
    MessengerAvatar::paint(painter, ring.topLeft() + QPointF(4, 4),
                           MessengerAvatarValues{name, 52, messengerAccentFromSeed(name), false, false, picture}, dark);
    if (values_.kind == Kind::addStory) {
        const QRectF badge(ring.right() - 21, ring.bottom() - 21, 23, 23);
        painter.setPen(QPen(panelBackground(dark), 2));
        QLinearGradient badgeFill = AppColors::messengerBubbleGradientFor(dark);
        // Gradient stops are in painter coordinates, so they must be moved onto the badge; equal y
        // values make the blend run horizontally.
        badgeFill.setStart(badge.left(), 0);
        badgeFill.setFinalStop(badge.right(), 0);
        painter.setBrush(badgeFill);
        painter.drawEllipse(badge);
        AppIcon::paint(painter, badge.adjusted(5, 5, -5, -5), AppIconGlyph::plus, Qt::white);
    }
    if (hasFocus()) {
        painter.setPen(QPen(primary, 1.2));
        painter.setBrush(Qt::NoBrush);
        // Half the 1.2 pen width is taken off each side so the outline isn't clipped at the tile's
        // edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 18, 18);
    }
    QFont font = painter.font();
    // 11.5 logical pixels.
    font.setPointSizeF(11.5 * 72.0 / qMax(1, logicalDpiY()));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(muted);
    const QFontMetricsF metrics(font);
    const QString text = label();
    // Direction follows the label itself, not the interface, so a right-to-left name keeps its
    // order in a left-to-right window.
    painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    QRectF line = labelBox;
    line.setHeight(metrics.lineSpacing());
    for (const QString& part : labelLines(text, font, width())) {
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop, part);
        line.translate(0, metrics.lineSpacing());
    }
}

// Lets QTextLayout find only the first break, then elides all that remains as the second line. If
// "Maria " fills the first line of "Maria Gonzalez Ruiz", the result is "Maria" and "Gonzalez
// Ruiz", the latter shortened if too wide. A single word wider than the line is split inside the
// word. Blank text gives no lines.
QStringList StoryTileButton::labelLines(const QString& text, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    const QString whole = text.trimmed();
    if (whole.isEmpty()) return {};
    if (metrics.horizontalAdvance(whole) <= width) return {whole};
    QTextLayout layout(whole, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    const int end = first.textStart() + first.textLength();
    layout.endLayout();
    const QString one = whole.left(end).trimmed();
    const QString rest = whole.mid(end).trimmed();
    // The layout can fit on one line what the metrics measured as too wide; eliding keeps that
    // line within the width.
    if (rest.isEmpty()) return {metrics.elidedText(one, Qt::ElideRight, width)};
    return {one, metrics.elidedText(rest, Qt::ElideRight, width)};
}
