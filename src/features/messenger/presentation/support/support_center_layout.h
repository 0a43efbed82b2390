#pragma once

#include <QSize>

// How the ticket list and the ticket share the panel's body: side by side from 860 wide,
// else one above the other with the list 0.42 of the height, kept within 250 to 360, and
// raised to room for two tickets (330) while the ticket keeps 300.
struct SupportCenterLayout {
    bool sideBySide = true;
    int listWidth = 0;   // side by side
    int listHeight = 0;  // stacked

    static constexpr int sideBySideMinWidth = 860;
    static constexpr int listPaneWidth = 346;
    static constexpr int paneGap = 16;
    static constexpr int stackedListFloor = 330;
    static constexpr int stackedTicketFloor = 300;

    static SupportCenterLayout forBody(QSize body);
    bool operator==(const SupportCenterLayout&) const = default;
};
