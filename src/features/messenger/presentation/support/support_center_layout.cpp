#include "features/messenger/presentation/support/support_center_layout.h"

#include <QtGlobal>

SupportCenterLayout SupportCenterLayout::forBody(QSize body) {
    SupportCenterLayout layout;
    layout.sideBySide = body.width() >= sideBySideMinWidth;
    if (layout.sideBySide) {
        layout.listWidth = listPaneWidth;
    } else {
        layout.listHeight = qBound(250, qRound(body.height() * 0.42), 360);
    }
    return layout;
}
