#pragma once

#include <QSize>

#include <optional>

// Every size of the sign-in page that follows from the window alone, so the page's
// thresholds can be checked without drawing anything.
struct LoginLayoutMetrics {
    static constexpr int wideWidth = 1180;
    static constexpr int mediumWidth = 760;
    static constexpr int contentMaxWidth = 1380;
    static constexpr int showcaseShares = 12;
    static constexpr int cardShares = 9;
    static constexpr int rowGap = 30;
    static constexpr int stackGap = 24;

    QSize available;
    bool wide = false;
    bool medium = false;
    bool compactHeader = false;
    bool compactCard = false;
    bool compactShowcase = false;
    bool showPreview = false;

    int horizontalInset = 0;
    int verticalInset = 0;
    // The content column: its margins put it in the middle once the window is wider than
    // the column's maximum.
    int contentWidth = 0;
    int contentMargin = 0;
    int minimumContentHeight = 0;

    int headerGap = 0;
    // Wide only: the height of the showcase-and-card row; 0 when stacked.
    int rowHeight = 0;
    int showcaseWidth = 0;
    int cardColumnWidth = 0;
    int cardAreaInset = 0;
    int featureGap = 0;
    int bottomGap = 0;
    int previewHeight = 0;

    QSize logoBox;
    int themeButtonSide = 0;
    int languagePillHeight = 0;

    static LoginLayoutMetrics forSize(QSize available);
    // The preview picture's height for the showcase's height limit (none: unbounded).
    static int previewHeightFor(bool compact, std::optional<int> heightLimit);

    bool operator==(const LoginLayoutMetrics&) const = default;
};
