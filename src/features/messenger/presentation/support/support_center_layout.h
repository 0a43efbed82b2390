#pragma once

#include <QSize>

// How the ticket list and the ticket share the panel's body: side by side from 860 wide,
// else one above the other with the list 0.42 of the height, kept within 250 to 360.
struct SupportCenterLayout {
    bool sideBySide = true;
    int listWidth = 0;   // side by side
    int listHeight = 0;  // stacked

    static constexpr int sideBySideMinWidth = 860;
    static constexpr int listPaneWidth = 346;
    static constexpr int paneGap = 16;

    static SupportCenterLayout forBody(QSize body);
    bool operator==(const SupportCenterLayout&) const = default;
};
