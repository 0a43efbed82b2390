/*
 * Turns the window size into one set of sizes for the sign-in page, switching at two width
 * thresholds. In the wide layout the row height is settled first, because the preview height is
 * derived from it. LoginPreviewPage skips its layout work when the result equals the previous one.
 */
#include "features/auth/presentation/login_layout_metrics.h"

#include <algorithm>

int LoginLayoutMetrics::previewHeightFor(bool compact, std::optional<int> heightLimit) {
    int height = compact ? 440 : 610;
    if (heightLimit) {
        height = std::min(height, *heightLimit - (compact ? 218 : 262));
        // The floor comes last and wins over the limit: a row of 660 leaves 398, raised to 410,
        // while a row of 900 leaves 638, already capped at 610.
        height = std::max(height, compact ? 330 : 410);
    }
    return height;
}

LoginLayoutMetrics LoginLayoutMetrics::forSize(QSize available) {
    LoginLayoutMetrics m;
    const int w = std::max(0, available.width());
    const int h = std::max(0, available.height());
    m.available = QSize(w, h);
    m.wide = w >= wideWidth;
    m.medium = w >= mediumWidth;
    m.compactHeader = w < mediumWidth;
    m.compactCard = w < wideWidth;
    m.compactShowcase = !m.wide;
    m.showPreview = m.wide || m.medium;

    m.horizontalInset = m.wide ? 48 : (m.medium ? 28 : 18);
    m.verticalInset = m.medium ? 18 : 14;
    const int inner = std::max(0, w - 2 * m.horizontalInset);
    m.contentWidth = std::min(inner, contentMaxWidth);
    m.contentMargin = m.horizontalInset + (inner - m.contentWidth) / 2;
    m.minimumContentHeight = std::max(0, h - 2 * m.verticalInset);

    m.headerGap = m.wide ? 14 : 28;
    if (m.wide) {
        m.rowHeight = std::max(660, h - 36 - 174);
        const int shared = std::max(0, m.contentWidth - rowGap);
        m.showcaseWidth = shared * showcaseShares / (showcaseShares + cardShares);
        // The card takes the remainder, so integer division loses no pixel: at width 1180, shared
        // is 1054, the showcase gets 602 and the card 452.
        m.cardColumnWidth = shared - m.showcaseWidth;
        m.cardAreaInset = 6;
        m.previewHeight = previewHeightFor(false, m.rowHeight);
    } else {
        m.showcaseWidth = m.contentWidth;
        m.cardColumnWidth = m.contentWidth;
        m.previewHeight = m.showPreview ? previewHeightFor(true, std::nullopt) : 0;
    }
    m.featureGap = m.wide ? 30 : (m.medium ? 38 : 28);
    m.bottomGap = m.medium ? 8 : 4;

    m.logoBox = m.compactHeader ? QSize(112, 38) : QSize(132, 44);
    m.themeButtonSide = m.compactHeader ? 38 : 44;
    m.languagePillHeight = m.compactHeader ? 46 : 52;
    return m;
}
