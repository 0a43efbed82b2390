/*
 * Shows one chip per filter in a sideways scroll area and reports a click as the chip's position.
 * setValues() matches the chips to the filters and relabels them, then fitChips() gives them one
 * shared padding worked out from the label widths and the bar's width. A resize works the padding
 * out again; the row scrolls once even the least padding does not fit.
 */
#include "features/messenger/presentation/conversations/conversation_filter_bar.h"

#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "features/messenger/presentation/conversations/filter_chip.h"
#include "features/messenger/presentation/shared/drag_scroll_filter.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"

#include <QHBoxLayout>
#include <QResizeEvent>

#include <algorithm>
#include <QScrollArea>

ConversationFilterBar::ConversationFilterBar(QWidget* parent)
    : QWidget(parent), area_(new TransparentScrollArea(Qt::Horizontal, this)), row_(new QWidget), layout_(new QHBoxLayout(row_)) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area_);
    area_->setFixedHeight(38);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(8);
    layout_->addStretch();
    area_->setContent(row_);
    new DragScrollFilter(area_);
    setFixedHeight(38);
}

void ConversationFilterBar::setValues(const QStringList& filters, int selectedIndex, bool isDark) {
    auto* drag = area_->findChild<DragScrollFilter*>();
    while (chips_.size() < filters.size()) {
        auto* chip = new FilterChip(row_);
        // The index caught here stays right because chips are added and removed at the end alone.
        // Inserting at it also keeps the chip before the constructor's trailing stretch.
        const int index = int(chips_.size());
        connect(chip, &FilterChip::clicked, this, [this, index] { Q_EMIT filterSelected(index); });
        layout_->insertWidget(index, chip);
        if (drag) drag->watch(chip);
        chips_.append(chip);
    }
    while (chips_.size() > filters.size()) delete chips_.takeLast();
    QStringList labels;
    for (int i = 0; i < filters.size(); ++i) {
        labels << ConversationListTexts::localizedFilterLabel(filters[i]);
        chips_[i]->setValues(labels.last(), i == selectedIndex, isDark);
    }
    // The row scrolls and takes focus: it is named by the choices it holds.
    area_->setAccessibleName(labels.join(QStringLiteral(", ")));
    fitChips();
}

int ConversationFilterBar::paddingToFit(const QList<int>& labelWidths, int spacing, int available) {
    constexpr int least = 8;
    if (labelWidths.isEmpty()) return FilterChip::fullPadding;
    int labels = 0;
    for (int w : labelWidths) labels += w;
    const int gaps = spacing * int(labelWidths.size() - 1);
    // Each label has padding on both sides, hence twice the count. Labels of 40, 50 and 60 with
    // spacing 8 leave 94 / 6 = 15 in 260 pixels; in 200 they leave 34 / 6 = 5, raised to 8, and
    // the row scrolls.
    const int room = (available - labels - gaps) / (2 * int(labelWidths.size()));
    return std::clamp(room, least, int(FilterChip::fullPadding));
}

void ConversationFilterBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitChips();
}

void ConversationFilterBar::fitChips() {
    QList<int> widths;
    for (const FilterChip* chip : chips_) widths << chip->labelWidth();
    const int padding = paddingToFit(widths, layout_->spacing(), width());
    for (FilterChip* chip : chips_) chip->setPadding(padding);
}
