#include "features/messenger/presentation/support/support_center_layout.h"

#include <QtGlobal>

SupportCenterLayout SupportCenterLayout::forBody(QSize body, int listRoom, int ticketRoom, bool ticketOpen,
                                                 int listLeast, int listCollapsed) {
    SupportCenterLayout layout;
    layout.sideBySide = body.width() >= sideBySideMinWidth;
    if (layout.sideBySide) {
        layout.listWidth = listPaneWidth;
    } else {
        layout.listHeight = qBound(250, qRound(body.height() * 0.42), 360);
        // Room for the search, the chips and a few tickets while the ticket keeps its own share.
        layout.listHeight = qMax(layout.listHeight, qMin(listRoom, body.height() - paneGap - qMax(ticketRoom, stackedTicketFloor)));
        // An open ticket squeezed under the list shows its header and reply field with hardly
        // a line of the thread between them: the list yields first.
        if (ticketOpen) {
            const int ticketFloor = qMax(ticketRoom, openTicketFloor);
            layout.listHeight = qMin(layout.listHeight, qMax(listLeast, body.height() - paneGap - ticketFloor));
            // Too short for both: the list keeps only its search and chips rather than have
            // the ticket drawn over its tickets with none of its own text in sight.
            if (listCollapsed > 0 && body.height() - paneGap - layout.listHeight < ticketFloor)
                layout.listHeight = qMin(layout.listHeight, qMax(listCollapsed, body.height() - paneGap - ticketFloor));
        }
    }
    return layout;
}

bool SupportCenterLayout::searchBesideChips(int rowWidth, int chipsWidth) {
    return rowWidth - chipsWidth - 8 >= searchMinWidth;
}
