#pragma once

#include <QSize>

// How the ticket list and the ticket share the panel's body: side by side from 860 wide,
// else one above the other with the list 0.42 of the height, kept within 250 to 360, and
// raised to the room the list asks for (two to three tickets) while the ticket keeps its
// header, some lines and its reply field.
struct SupportCenterLayout {
    bool sideBySide = true;
    int listWidth = 0;   // side by side
    int listHeight = 0;  // stacked

    static constexpr int sideBySideMinWidth = 860;
    static constexpr int listPaneWidth = 346;
    static constexpr int paneGap = 16;
    static constexpr int stackedListFloor = 330;
    static constexpr int stackedTicketFloor = 240;
    static constexpr int searchMinWidth = 220;

    // `ticketRoom`: the least height the ticket pane can be drawn in.
    static SupportCenterLayout forBody(QSize body, int listRoom = stackedListFloor, int ticketRoom = stackedTicketFloor);
    // Whether the search field and a one-row strip of chips `chipsWidth` wide share a row
    // `rowWidth` wide, the field keeping at least `searchMinWidth`.
    static bool searchBesideChips(int rowWidth, int chipsWidth);
    bool operator==(const SupportCenterLayout&) const = default;
};
