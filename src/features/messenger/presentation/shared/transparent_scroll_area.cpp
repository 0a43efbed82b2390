#include "features/messenger/presentation/shared/transparent_scroll_area.h"

#include "core/theme/app_neutral_colors.h"

TransparentScrollArea::TransparentScrollArea(Qt::Orientation orientation, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // It holds controls, which take the keyboard themselves (Tab scrolls them into view); as a
    // stop of its own it would hold an invisible focus, on a click or a window's first focus.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(orientation == Qt::Horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }") + scrollBarStyle(false));
}

void TransparentScrollArea::setContent(QWidget* content) {
    setWidget(content);
    // setWidget turns the content's own fill on.
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

QString TransparentScrollArea::scrollBarStyle(bool isDark) {
    QColor handle = AppNeutralColors::mutedText(isDark);
    handle.setAlphaF(0.35);
    return QStringLiteral("QScrollBar:vertical { width: 8px; background: transparent; margin: 2px; }"
                          "QScrollBar::handle:vertical { background: rgba(%1, %2, %3, %4); border-radius: 2px;"
                          " min-height: 28px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(handle.red())
        .arg(handle.green())
        .arg(handle.blue())
        .arg(handle.alphaF(), 0, 'f', 2);
}
