/*
 * Lays out the feature tiles in centred lines with a footer label below them, by direct geometry
 * rather than a QLayout. heightForWidth() tells the parent how tall the strip is at a width, and
 * arrange() places the children by the same arithmetic, so the two must change together. Both cap
 * the usable width at maximumStripWidth. Resizes, direction changes, new texts and new looks all
 * end in arrange().
 */
#include "features/auth/presentation/widgets/feature_strip.h"

#include "core/theme/two_tone_label.h"
#include "features/auth/presentation/widgets/feature_item.h"
#include "translations/app_translations.h"

#include <QEvent>
#include <QStyle>

namespace {
// The tiles' own room for lift and shadow already separates them.
constexpr int widgetGapAcross = FeatureStrip::gapAcross - 2 * FeatureItem::sideRoom;
// The tiles' vertical rooms use up the whole gap: 18 - 4 - 14 = 0. The lower bound keeps larger
// rooms from making the lines overlap.
constexpr int widgetGapDown = qMax(0, FeatureStrip::gapDown - FeatureItem::topRoom - FeatureItem::bottomRoom);
}  // namespace

FeatureStrip::FeatureStrip(QWidget* parent) : QWidget(parent), footer_(new TwoToneLabel(this)) {
    setObjectName(QStringLiteral("featureStrip"));
    footer_->setObjectName(QStringLiteral("footerMeta"));
    items_ = {new FeatureItem(AppIconGlyph::shield, QStringLiteral("secure_connection"),
                              QStringLiteral("secure_connection_subtitle"), this),
              new FeatureItem(AppIconGlyph::bolt, QStringLiteral("lightning_fast"), QStringLiteral("lightning_fast_subtitle"),
                              this),
              new FeatureItem(AppIconGlyph::people, QStringLiteral("built_for_everyone"),
                              QStringLiteral("built_for_everyone_subtitle"), this)};
    footer_->setAlignment(Qt::AlignHCenter);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    retranslate();
}

int FeatureStrip::tilesPerLine(int width, int tiles) {
    // A line of n tiles has n - 1 gaps, so one gap is added to the width before dividing. With
    // tiles 348 wide and 6 between them, a width of 1056 gives 1062 / 354 = 3, and 1055 gives 2.
    const int fit = (width + widgetGapAcross) / (FeatureItem::tileWidth + widgetGapAcross);
    // Never below one, even when the width is too narrow or there are no tiles, because callers
    // divide by the result.
    return qBound(1, fit, qMax(1, tiles));
}

int FeatureStrip::heightForWidth(int width) const {
    const int usable = qMin(width, maximumStripWidth);
    const int perLine = tilesPerLine(usable, int(items_.size()));
    // Rounds up: three tiles at two per line give (3 + 1) / 2 = 2 lines.
    const int lines = (int(items_.size()) + perLine - 1) / perLine;
    const int tiles = lines * FeatureItem::tileHeight + (lines - 1) * widgetGapDown;
    // The last line's bottom room counts towards the footer gap, so one line puts the footer at 94
    // + 20 - 14 = 100.
    return tiles + footerGap - FeatureItem::bottomRoom + footer_->heightForWidth(usable);
}

QSize FeatureStrip::sizeHint() const {
    const int width = int(items_.size()) * FeatureItem::tileWidth + (int(items_.size()) - 1) * widgetGapAcross;
    return {width, heightForWidth(width)};
}

// The real height comes from heightForWidth; the minimum is that of one line of tiles.
QSize FeatureStrip::minimumSizeHint() const { return {FeatureItem::tileWidth, heightForWidth(maximumStripWidth)}; }

void FeatureStrip::resizeEvent(QResizeEvent*) { arrange(); }

bool FeatureStrip::event(QEvent* event) {
    // A direction change leaves the size as it is, so no resize would come to mirror the tiles.
    if (event->type() == QEvent::LayoutDirectionChange) arrange();
    return QWidget::event(event);
}

void FeatureStrip::arrange() {
    const int usable = qMin(width(), maximumStripWidth);
    const int left = (width() - usable) / 2;
    const int perLine = tilesPerLine(usable, int(items_.size()));
    int y = 0;
    for (int first = 0; first < items_.size(); first += perLine) {
        const int count = qMin(perLine, int(items_.size()) - first);
        const int lineWidth = count * FeatureItem::tileWidth + (count - 1) * widgetGapAcross;
        int x = left + (usable - lineWidth) / 2;
        for (int i = first; i < first + count; ++i) {
            const QRect logical(x, y, FeatureItem::tileWidth, FeatureItem::tileHeight);
            items_[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
            x += FeatureItem::tileWidth + widgetGapAcross;
        }
        y += FeatureItem::tileHeight + widgetGapDown;
    }
    // Takes back the gap added after the last line, so the footer lands where heightForWidth()
    // counted it.
    y += footerGap - widgetGapDown - FeatureItem::bottomRoom;
    footer_->setGeometry(left, y, usable, footer_->heightForWidth(usable));
}

void FeatureStrip::setAppName(const QString& appName) {
    appName_ = appName;
    retranslate();
}

void FeatureStrip::retranslate() {
    for (FeatureItem* item : items_) item->retranslate();
    footer_->setTexts(QStringLiteral("v1.0.0  \u2022  ") + AppTranslations::text(QStringLiteral("powered_by")), appName_);
    // A new text can change the footer's height while the strip keeps its size, so the parent is
    // told and the children are placed again here.
    updateGeometry();
    arrange();
}

void FeatureStrip::applyLook(const LoginLook& look) {
    for (FeatureItem* item : items_) item->applyLook(look);
    QFont lead = font();
    lead.setPixelSize(13);
    QFont accent = lead;
    accent.setWeight(QFont::Black);
    footer_->setFonts(lead, accent);
    footer_->setColors(look.mutedText, look.primary);
    updateGeometry();
    arrange();
}
