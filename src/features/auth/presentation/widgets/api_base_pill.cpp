/*
 * Draws a fixed-height pill with a server icon and one line of text holding the configured API
 * origin. The text is built in refresh(), which must run again after the address or the language
 * changes, because painting and measuring both use the stored copy. The look is stored separately
 * by applyLook(), and both calls schedule a repaint.
 */
#include "features/auth/presentation/widgets/api_base_pill.h"

#include "core/theme/plain_tool_tip.h"

#include "core/config/api_runtime_store.h"
#include "core/theme/app_icon.h"
#include "translations/app_translations.h"

#include <QPainter>
#include <QTextDocument>

namespace {
constexpr int widestPill = 430;
constexpr int sidePadding = 14;
constexpr int iconSize = 18;
constexpr int gap = 8;
}  // namespace

ApiBasePill::ApiBasePill(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("apiBasePill"));
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(widestPill);
    refresh();
}

void ApiBasePill::refresh() {
    text_ = AppTranslations::text(QStringLiteral("api_base_label"), {{QStringLiteral("url"), ApiRuntimeStore::readOrigin()}});
    setAccessibleName(text_);
    setToolTip(PlainToolTip::of(text_));
    updateGeometry();
    update();
}

void ApiBasePill::applyLook(const LoginLook& look) {
    look_ = look;
    update();
}

QSize ApiBasePill::sizeHint() const {
    // Padding, icon and gap take 54 pixels, so a 300 pixel text asks for 356, while a 400 pixel
    // one would need 456 and is held at 430. The 2 spare pixels keep rounding from eliding a text
    // that fits.
    const int natural = sidePadding * 2 + iconSize + gap + QFontMetrics(font()).horizontalAdvance(text_) + 2;
    return {qMin(natural, widestPill), 36};
}

QSize ApiBasePill::minimumSizeHint() const { return {sidePadding * 2 + iconSize + gap + 40, 36}; }

void ApiBasePill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = look_.raisedSurface;
    fill.setAlphaF(look_.dark ? 0.85 : 0.9);
    painter.setPen(QPen(look_.primaryAt(0.22), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Icon and text swap ends in a right-to-left layout, so both rectangles must be derived from
    // the same paddings.
    const QRectF icon(rtl ? width() - sidePadding - iconSize : sidePadding, (height() - iconSize) / 2.0, iconSize, iconSize);
    AppIcon::paint(painter, icon, AppIconGlyph::server, look_.primary);
    const qreal room = width() - sidePadding * 2 - iconSize - gap;
    const QRectF text(rtl ? sidePadding : sidePadding + iconSize + gap, 0, room, height());
    painter.setPen(look_.strongText);
    const QString shown = QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, room);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
}
