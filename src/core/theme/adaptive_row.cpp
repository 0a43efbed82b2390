/*
 * Places its widgets by hand, without a QLayout, either in a row or in a column. A change of
 * contents, spacing, threshold or direction first tells the parent that the size hints are stale,
 * then arranges at the present size; a resize only arranges. `isRowAt` makes the choice for both
 * measuring and placing, so `heightForWidth` and `arrange` must keep the same width formulas, or
 * the height granted would not fit the widgets.
 */
#include "core/theme/adaptive_row.h"

#include <QEvent>
#include <QStyle>

AdaptiveRow::AdaptiveRow(Arrangement arrangement, QWidget* parent) : QWidget(parent), arrangement_(arrangement) {
    // Fixed height with height-for-width lets the parent layout take the height from
    // heightForWidth(), which changes when the row becomes a column.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveRow::addWidget(QWidget* widget) {
    widget->setParent(this);
    widgets_.append(widget);
    // The filter reports later shows and hides. A widget added while the row is on screen stays
    // hidden until show() is called on it, and joins the line then.
    widget->installEventFilter(this);
    updateGeometry();
    arrange();
}

void AdaptiveRow::setThreshold(int threshold) {
    threshold_ = threshold;
    updateGeometry();
    arrange();
}

void AdaptiveRow::setSpacing(int across, int down) {
    across_ = across;
    down_ = down;
    updateGeometry();
    arrange();
}

QList<QWidget*> AdaptiveRow::shown() const {
    QList<QWidget*> result;
    // Deleted widgets leave null pointers, skipped here. isHidden() is used because isVisible() is
    // false for all of them until the row itself is on screen.
    for (const auto& widget : widgets_)
        if (widget && !widget->isHidden()) result.append(widget);
    return result;
}

int AdaptiveRow::naturalWidth() const {
    const QList<QWidget*> items = shown();
    int width = 0;
    for (QWidget* widget : items) width += widget->sizeHint().width();
    // Widths 80, 100 and 60 with gaps of 12 give 240 + 24 = 264; qMax keeps the gap from going
    // negative when nothing is shown.
    return width + across_ * qMax(0, int(items.size()) - 1);
}

bool AdaptiveRow::isRowAt(int width) const { return width >= (threshold_ > 0 ? threshold_ : naturalWidth()); }

int AdaptiveRow::heightOf(QWidget* widget, int width) {
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

int AdaptiveRow::heightForWidth(int width) const {
    const QList<QWidget*> items = shown();
    if (items.isEmpty()) return 0;
    const bool row = isRowAt(width);
    int height = 0;
    if (row) {
        const int n = int(items.size());
        // Three widgets in 400 with gaps of 12 get (400 - 24) / 3 = 125 each; the odd pixel stays
        // free at the end.
        const int each = (width - across_ * (n - 1)) / n;
        for (QWidget* widget : items) {
            const int w = arrangement_ == Arrangement::equal ? each : qMin(width, widget->sizeHint().width());
            height = qMax(height, heightOf(widget, w));
        }
        return height;
    }
    for (QWidget* widget : items) {
        const int w = arrangement_ == Arrangement::equal ? width : qMin(width, widget->sizeHint().width());
        height += heightOf(widget, w);
    }
    // Three heights of 30 with gaps of 8 give 90 + 16 = 106.
    return height + down_ * (int(items.size()) - 1);
}

QSize AdaptiveRow::sizeHint() const {
    // With a threshold above the natural width, this height is that of the column.
    const int width = naturalWidth();
    return {width, heightForWidth(width)};
}

QSize AdaptiveRow::minimumSizeHint() const {
    // The widest single minimum, not the sum, so a parent can shrink the row far enough to turn it
    // into a column.
    int width = 0;
    int height = 0;
    for (QWidget* widget : shown()) {
        width = qMax(width, widget->minimumSizeHint().width());
        height = qMax(height, widget->sizeHint().height());
    }
    // The real height comes from heightForWidth; the minimum is that of one line.
    return {width, height};
}

bool AdaptiveRow::event(QEvent* event) {
    // With no QLayout here, a child whose size hint changes makes Qt post a LayoutRequest to this
    // widget.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LayoutDirectionChange) {
        updateGeometry();
        arrange();
    }
    return QWidget::event(event);
}

bool AdaptiveRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        updateGeometry();
        arrange();
    }
    return QWidget::eventFilter(watched, event);
}

void AdaptiveRow::resizeEvent(QResizeEvent*) { arrange(); }

void AdaptiveRow::arrange() {
    const QList<QWidget*> items = shown();
    if (items.isEmpty()) return;
    const int width = this->width();
    const QRect area = rect();
    auto place = [&](QWidget* widget, const QRect& logical) {
        // The code below reckons from the left; this mirrors it for right-to-left. In a width of
        // 400, a widget 90 wide at x 0 lands at 310.
        widget->setGeometry(QStyle::visualRect(layoutDirection(), area, logical));
    };
    if (isRowAt(width)) {
        const int n = int(items.size());
        const int rowHeight = height();
        if (arrangement_ == Arrangement::equal) {
            const int each = (width - across_ * (n - 1)) / n;
            int x = 0;
            for (QWidget* widget : items) {
                place(widget, QRect(x, 0, each, rowHeight));
                x += each + across_;
            }
            return;
        }
        if (arrangement_ == Arrangement::ends) {
            for (int i = 0; i < n; ++i) {
                QWidget* widget = items[i];
                const int w = qMin(width, widget->sizeHint().width());
                // Never taller than the row, then centred in it: height 30 in a row of 40 starts
                // at y 5.
                const int h = qMin(rowHeight, heightOf(widget, w));
                const int x = i == 0 ? 0 : width - w;
                place(widget, QRect(x, (rowHeight - h) / 2, w, h));
            }
            return;
        }
        // The spare width is halved: 300 wide with 264 needed starts at x 18.
        int x = (width - naturalWidth()) / 2;
        for (QWidget* widget : items) {
            const int w = widget->sizeHint().width();
            const int h = qMin(rowHeight, heightOf(widget, w));
            place(widget, QRect(x, (rowHeight - h) / 2, w, h));
            x += w + across_;
        }
        return;
    }
    int y = 0;
    for (QWidget* widget : items) {
        const int w = arrangement_ == Arrangement::equal ? width : qMin(width, widget->sizeHint().width());
        const int h = heightOf(widget, w);
        const int x = arrangement_ == Arrangement::centred ? (width - w) / 2 : 0;
        place(widget, QRect(x, y, w, h));
        y += h + down_;
    }
}
