/*
 * Shows a scrolling row of story tiles under a header, with an error line below. setValues is the
 * single way in for data: it grows or shrinks the tile list to fit, hands each tile its values,
 * and restyles only when the theme changes. The first tile adds a story and the rest follow the
 * stories by position, so tile i stands for story i - 1. Clicks leave as signals. The row is held
 * at its start until the member scrolls it, by dragging or by keyboard.
 */
#include "features/messenger/presentation/conversations/story_strip.h"

#include "core/theme/plain_tool_tip.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/conversations/story_tile_button.h"
#include "features/messenger/presentation/shared/drag_scroll_filter.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QFocusEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

StoryStrip::StoryStrip(QWidget* parent)
    : QWidget(parent), title_(new QLabel), viewAll_(new QPushButton), area_(new TransparentScrollArea(Qt::Horizontal)), row_(new QWidget),
      rowLayout_(new QHBoxLayout(row_)), error_(new QLabel) {
    setObjectName(QStringLiteral("storyStrip"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    title_->setTextFormat(Qt::PlainText);
    header->addWidget(title_, 1);
    viewAll_->setObjectName(QStringLiteral("viewAllStories"));
    viewAll_->setCursor(Qt::PointingHandCursor);
    viewAll_->setFlat(true);
    header->addWidget(viewAll_);
    layout->addLayout(header);
    area_->setFixedHeight(stripHeight);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(14);
    // The stretch stays last, as tiles are inserted at their own index before it; it keeps a few
    // tiles together at the start edge.
    rowLayout_->addStretch();
    area_->setContent(row_);
    drag_ = new DragScrollFilter(area_);
    connect(drag_, &DragScrollFilter::scrolledByMember, this, [this] { memberScrolled_ = true; });
    // Filling, a reload or a new width moves the content under a bar that keeps its value.
    connect(area_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &StoryStrip::keepAtStart);
    layout->addWidget(area_);
    error_->setObjectName(QStringLiteral("storiesError"));
    error_->setTextFormat(Qt::PlainText);
    layout->addWidget(error_);
    connect(viewAll_, &QPushButton::clicked, this, &StoryStrip::viewAllRequested);
    retranslate();
    // The first call must pass the equality check although it hands over values_ itself, which is
    // what applied_ is for. It creates the add tile and sets the first styles.
    setValues(values_);
}

void StoryStrip::setValues(const Values& values) {
    // A poll hands the same stories again: restyling and re-eliding them would cost every tick.
    if (applied_ && values == values_) return;
    // Compared before values_ is overwritten, since afterwards the old theme is gone.
    const bool restyle = !applied_ || values.isDark != values_.isDark;
    applied_ = true;
    values_ = values;
    // Placeholders appear only while there is nothing to show; a reload with stories at hand keeps
    // them on screen. Five stories make 6 tiles, a first load makes 4.
    const bool skeletons = values.isLoadingStories && values.stories.isEmpty();
    const int wanted = 1 + (skeletons ? 3 : int(values.stories.size()));
    // Tiles are reused, and both added and removed at the end only, so the index each click
    // handler captured stays that tile's position.
    while (tiles_.size() < wanted) {
        auto* tile = new StoryTileButton(row_);
        const int index = int(tiles_.size());
        connect(tile, &StoryTileButton::clicked, this, [this, index] {
            // The story is looked up at the click, not when the tile was made, as a reused tile
            // may show another by then. A skeleton matches neither branch and does nothing.
            if (index == 0) Q_EMIT addStoryRequested();
            else if (tiles_[index]->values().kind == StoryTileButton::Kind::story && index - 1 < values_.stories.size())
                Q_EMIT storyOpened(values_.stories[index - 1]);
        });
        rowLayout_->insertWidget(index, tile);
        drag_->watch(tile);
        tile->installEventFilter(this);
        tiles_.append(tile);
    }
    while (tiles_.size() > wanted) delete tiles_.takeLast();
    tiles_[0]->setValues({StoryTileButton::Kind::addStory, values.isDark, {}, values.viewerName,
                          values.viewerPictureUrl, values.hasMyStory});
    for (int i = 1; i < wanted; ++i) {
        StoryTileButton::Values tile{skeletons ? StoryTileButton::Kind::skeleton : StoryTileButton::Kind::story,
                                     values.isDark};
        if (!skeletons) tile.tile = StoryStripTile::fromGroup(values.stories[i - 1], values.viewerUserId);
        tiles_[i]->setValues(tile);
    }
    // An error is shown only when there are no stories; a failed reload does not put a message
    // under tiles that are still there.
    const bool showError = values.storiesError.has_value() && values.stories.isEmpty();
    error_->setVisible(showError);
    elideError();
    // The label may be cut to the width, so the tooltip carries the whole message.
    error_->setToolTip(PlainToolTip::of(values.storiesError.value_or(QString())));
    if (restyle) applyLook();
    keepAtStart();
}

// Runs after each applied update and whenever the bar's range changes. Once memberScrolled_ is set
// it does nothing, so a poll or a resize does not pull the row away from where the member left it.
void StoryStrip::keepAtStart() {
    // The bar's value counts from the start edge in either direction.
    if (!memberScrolled_) area_->horizontalScrollBar()->setValue(area_->horizontalScrollBar()->minimum());
}

bool StoryStrip::eventFilter(QObject* watched, QEvent* event) {
    // The keyboard brought a tile into view: that is the member's scrolling too.
    if (event->type() == QEvent::FocusIn) {
        // Only Tab and Shift+Tab count. Focus from a click or set by code leaves the row pinned to
        // its start.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) memberScrolled_ = true;
    }
    // The event is only observed: passing it on lets the tile still take its focus.
    return QWidget::eventFilter(watched, event);
}

void StoryStrip::elideError() {
    const QString text = values_.storiesError.value_or(QString());
    // Cut from the stored message rather than from the label, so a wider strip brings back words
    // that were elided. The floor of 40 pixels keeps a very narrow strip, or one not yet laid out,
    // from eliding to nothing.
    error_->setText(error_->fontMetrics().elidedText(text, Qt::ElideRight, qMax(40, width())));
}

void StoryStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideError();
}

void StoryStrip::retranslate() {
    title_->setText(AppTranslations::text(QStringLiteral("stories")));
    const QString viewAll = AppTranslations::text(QStringLiteral("view_all"));
    // A button reads & in its text as a shortcut mark, so the shown text goes through forMnemonic
    // while the accessible name takes the plain wording.
    viewAll_->setText(AppTranslations::forMnemonic(viewAll));
    viewAll_->setAccessibleName(viewAll);
    area_->setAccessibleName(AppTranslations::text(QStringLiteral("stories")));
    for (StoryTileButton* tile : std::as_const(tiles_)) {
        // The tile's present values are set again once its accessible name is cleared, so a
        // language change touches neither the stories nor values_.
        StoryTileButton::Values values = tile->values();
        tile->setAccessibleName(QString());
        tile->setValues(values);
    }
}

void StoryStrip::applyLook() {
    const bool dark = values_.isDark;
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 700;")
                              .arg(AppNeutralColors::strongText(dark).name()));
    // The focus border takes 1 pixel and the padding gives up 1 on each side, so the button keeps
    // its size and its text does not shift when focus arrives.
    viewAll_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                           " font-weight: 600; font-size: 13px; padding: 2px 4px; min-height: 0px; }"
                                           "QPushButton:focus { border: 1px solid %1; border-radius: 6px; padding: 1px 3px; }")
                                .arg(AppColors::brandPrimary().name()));
    error_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(AppNeutralColors::mutedText(dark).name()));
}
