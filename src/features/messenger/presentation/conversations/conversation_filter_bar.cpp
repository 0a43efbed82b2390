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
    constexpr int least = 6;
    if (labelWidths.isEmpty()) return FilterChip::fullPadding;
    int labels = 0;
    for (int w : labelWidths) labels += w;
    const int gaps = spacing * int(labelWidths.size() - 1);
    const int room = (available - labels - gaps) / (2 * int(labelWidths.size()));
    return std::clamp(room, least, int(FilterChip::fullPadding));
}

void ConversationFilterBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitChips();
}

void ConversationFilterBar::fitChips() {
    // Narrower padding, then closer together, then a size smaller, before the row has to
    // scroll (longer labels, as in Arabic and German).
    const auto fits = [this](int spacing, int padding) {
        int total = spacing * int(std::max<qsizetype>(0, chips_.size() - 1));
        for (const FilterChip* chip : chips_) total += chip->labelWidth() + 2 * padding;
        return total <= width();
    };
    const auto paddingFor = [this](int spacing) {
        QList<int> widths;
        for (const FilterChip* chip : chips_) widths << chip->labelWidth();
        return paddingToFit(widths, spacing, width());
    };
    for (FilterChip* chip : chips_) chip->setCompact(false);
    int spacing = 8;
    int padding = paddingFor(spacing);
    if (!fits(spacing, padding)) {
        spacing = 4;
        padding = paddingFor(spacing);
    }
    if (!fits(spacing, padding)) {
        for (FilterChip* chip : chips_) chip->setCompact(true);
        padding = paddingFor(spacing);
    }
    layout_->setSpacing(spacing);
    for (FilterChip* chip : chips_) chip->setPadding(padding);
}
