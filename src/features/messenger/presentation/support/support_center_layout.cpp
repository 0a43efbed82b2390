#include "features/messenger/presentation/support/support_center_layout.h"

#include <QtGlobal>

SupportCenterLayout SupportCenterLayout::forBody(QSize body) {
    SupportCenterLayout layout;
    layout.sideBySide = body.width() >= sideBySideMinWidth;
    if (layout.sideBySide) {
        layout.listWidth = listPaneWidth;
    } else {
        layout.listHeight = qBound(250, qRound(body.height() * 0.42), 360);
        // Room for the search, the chips and two tickets while the ticket keeps its own share.
        layout.listHeight = qMax(layout.listHeight, qMin(stackedListFloor, body.height() - stackedTicketFloor));
    }
    return layout;
}
