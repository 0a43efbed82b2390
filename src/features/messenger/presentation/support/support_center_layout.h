#pragma once

#include <QSize>

// How the ticket list and the ticket share the panel's body: side by side from 860 wide,
// else one above the other with the list 0.42 of the height, kept within 250 to 360, and
// raised to the room the list asks for (two to three tickets) while the ticket keeps its
// header, some lines and its reply field. While a ticket is open in a short body, the list
// gives up height (down to its search, chips and about one ticket, and in a shorter one down to
// its search and chips) so the open ticket keeps room for a few lines of its thread between its
// header and its reply field.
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
    // The open ticket's share of a short body: its header, about three lines of its thread
    // and its reply field.
    static constexpr int openTicketFloor = 330;
    // The least the list keeps when it gives way: the search, the chips and about one ticket.
    static constexpr int stackedListLeast = 160;

    // `ticketRoom`: the least height the ticket pane can be drawn in. `ticketOpen`: a ticket
    // is open (or opening) in the ticket pane; `listLeast`: the list's own least height;
    // `listCollapsed`: the list's search and chips alone, which it keeps when even its least
    // leaves the open ticket short of its share (0: it never collapses).
    static SupportCenterLayout forBody(QSize body, int listRoom = stackedListFloor, int ticketRoom = stackedTicketFloor,
                                       bool ticketOpen = false, int listLeast = stackedListLeast, int listCollapsed = 0);
    // Whether the search field and a one-row strip of chips `chipsWidth` wide share a row
    // `rowWidth` wide, the field keeping at least `searchMinWidth`.
    static bool searchBesideChips(int rowWidth, int chipsWidth);
    bool operator==(const SupportCenterLayout&) const = default;
};
