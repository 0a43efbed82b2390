/*
 * Builds the conversation column and keeps it in line with the props it is given. Data comes in
 * through setProps(), which stores it in props_ and passes the parts on to the search field,
 * stories, filter bar, model and delegate; what the user does goes out as signals. Loading more
 * pages runs through triggerLoadMore(), called on scrolling, after layout changes and by a retry
 * timer, with gate_ deciding whether a request goes out. The helpers read props_, so it must be
 * set before they run.
 */
#include "features/messenger/presentation/conversations/conversation_list_panel.h"

#include "core/theme/app_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/conversations/conversation_filter_bar.h"
#include "features/messenger/presentation/conversations/conversation_list_delegate.h"
#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "features/messenger/presentation/conversations/conversation_list_view.h"
#include "features/messenger/presentation/conversations/conversation_search_field.h"
#include "features/messenger/presentation/conversations/story_strip.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/messenger_panel_message.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Made without a parent; the layout it is added to gives it one.
QWidget* fixedGap(int height) {
    auto* gap = new QWidget;
    gap->setFixedHeight(height);
    return gap;
}

}  // namespace

ConversationListPanel::ConversationListPanel(QWidget* parent)
    : QWidget(parent), search_(new ConversationSearchField), stories_(new StoryStrip),
      filterBar_(new ConversationFilterBar), filterGap_(fixedGap(14)), filterTop_(fixedGap(18)),
      filterBottom_(fixedGap(10)), area_(new QStackedWidget), spinner_(new CircularProgressIndicator),
      message_(new MessengerPanelMessage(QString(), QString(), false)), list_(new ConversationListView),
      model_(new ConversationListModel(this)), delegate_(new ConversationListDelegate(this)),
      highlight_(new QVariantAnimation(this)), footerSpinner_(new QVariantAnimation(this)), retry_(new QTimer(this)) {
    setObjectName(QStringLiteral("conversationListPanel"));
    clock_.start();
    refresh_ = new MessengerActionIcon({AppIconGlyph::refresh, false, true, QString(), false});
    refresh_->setObjectName(QStringLiteral("refreshConversations"));

    auto* layout = new QVBoxLayout(this);
    // The top 16 and bottom 12 are taken off again in updateSections(); change them together.
    layout->setContentsMargins(16, 16, 12, 12);
    layout->setSpacing(0);
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(10);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(refresh_);
    layout->addLayout(searchRow);
    layout->addWidget(fixedGap(16));
    layout->addWidget(stories_);
    layout->addWidget(filterTop_);
    layout->addWidget(filterBar_);
    layout->addWidget(filterBottom_);
    layout->addWidget(filterGap_);
    auto* spinnerPage = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    // The order of these three pages matters: listArea(), updateListArea() and triggerLoadMore()
    // use them by index, 0 for the spinner, 1 for the message and 2 for the rows.
    area_->addWidget(spinnerPage);
    area_->addWidget(message_);
    area_->addWidget(list_);
    layout->addWidget(area_, 1);

    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setSpacing(0);

    highlight_->setDuration(180);
    highlight_->setStartValue(0.0);
    highlight_->setEndValue(1.0);
    // Each step repaints the selected row alone: a change of the model's data would repaint
    // every row on view.
    connect(highlight_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        delegate_->setHighlightProgress(value.toReal());
        // The selected conversation may have no row in the current list; then nothing is
        // repainted.
        if (const int row = model_->rowOfKey(props_.selectedItemKey); row >= 0)
            list_->viewport()->update(list_->visualRect(model_->index(row)));
    });
    footerSpinner_->setDuration(1000);
    footerSpinner_->setStartValue(0.0);
    footerSpinner_->setEndValue(360.0);
    footerSpinner_->setLoopCount(-1);
    connect(footerSpinner_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        delegate_->setSpinnerPhase(value.toReal());
        // The animation runs while a page loads, when setProps() has put the spinner footer in as
        // the last row.
        const QModelIndex footer = model_->index(model_->rowCount() - 1);
        list_->viewport()->update(list_->visualRect(footer));
    });
    connect(model_, &ConversationListModel::presenceChanged, this, [this](int row) {
        const QRect rowRect = list_->visualRect(model_->index(row));
        if (rowRect.isValid())
            list_->viewport()->update(ConversationListDelegate::onlineDotRect(rowRect, list_->layoutDirection()));
    });
    retry_->setSingleShot(true);
    // Qt's default coarse timers may be off by some 5 %, which would blur the pause before a
    // retry.
    retry_->setTimerType(Qt::PreciseTimer);
    connect(retry_, &QTimer::timeout, this, [this] { triggerLoadMore(LoadMoreGate::Trigger::retry); });

    // Typed, or written through the accessible text interface, which never emits textEdited;
    // the workspace's own copy coming back is not the member's.
    connect(search_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        // setProps() stores the new text before it writes it to the field, so the change that
        // causes ends here and is not sent back as if typed.
        if (text == props_.searchText) return;
        props_.searchText = text;
        Q_EMIT searchTextChanged(text);
    });
    connect(search_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { Q_EMIT searchSubmitted(search_->lineEdit()->text()); });
    connect(refresh_, &MessengerActionIcon::tapped, this, [this] {
        // A refresh is the user asking again: a failing page may be asked for at once.
        gate_.reset();
        retry_->stop();
        Q_EMIT refreshRequested();
    });
    connect(filterBar_, &ConversationFilterBar::filterSelected, this, &ConversationListPanel::filterSelected);
    connect(stories_, &StoryStrip::addStoryRequested, this, &ConversationListPanel::addStoryRequested);
    connect(stories_, &StoryStrip::storyOpened, this, &ConversationListPanel::storyOpened);
    connect(stories_, &StoryStrip::viewAllRequested, this, &ConversationListPanel::viewAllStoriesRequested);
    connect(list_, &ConversationListView::rowChosen, this, [this](int row) {
        // The footer row has no item, so choosing it selects nothing.
        if (const ConversationListItem* item = model_->itemAt(row)) Q_EMIT itemSelected(*item);
    });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { triggerLoadMore(LoadMoreGate::Trigger::scroll); });
    // The range changes while the list is being laid out, so the check is put off and not made
    // here.
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { scheduleEnsureMoreLoaded(); });

    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this,
            &ConversationListPanel::retranslate);
    // Labels come first: with no props applied yet, retranslate() leaves chips, model and list
    // area alone, and setProps() then fills them from the default props.
    retranslate();
    setProps(props_);
}

ConversationListPanel::~ConversationListPanel() = default;

void ConversationListPanel::setProps(const ConversationListPanelProps& props) {
    // A poll that changed nothing in the list hands the same values again.
    if (propsApplied_ && props == props_) return;
    const ConversationListPanelProps before = props_;
    const bool first = !propsApplied_;
    propsApplied_ = true;
    // Must come before the calls below: the search field's slot, applyLook(), updateSections() and
    // updateListArea() read props_, while before keeps the old values to compare with.
    props_ = props;

    // Written only when it differs, because setText() moves the cursor to the end, which would
    // disturb someone typing.
    if (search_->lineEdit()->text() != props.searchText) search_->lineEdit()->setText(props.searchText);
    if (first || before.isDark != props.isDark) applyLook();
    // The chips' widths are measured again only when the chips change.
    if (first || before.filters != props.filters || before.selectedFilterIndex != props.selectedFilterIndex ||
        before.isDark != props.isDark)
        filterBar_->setValues(props.filters, props.selectedFilterIndex, props.isDark);
    if (first || before.filters.isEmpty() != props.filters.isEmpty()) nameList();
    stories_->setValues({props.isDark, props.stories, props.viewerUserId, props.isLoadingStories, props.hasMyStory,
                         props.viewerName, props.viewerPictureUrl, props.storiesError});
    updateSections();

    // The items go in before the selected key, so a row that arrives together with its selection
    // is found and repainted.
    model_->setItems(props.items);
    model_->setFooter(props.isLoadingMore ? ConversationListModel::Footer::spinner
                      : props.hasMore     ? ConversationListModel::Footer::loadingText
                                          : ConversationListModel::Footer::none);
    // Starting an animation that already runs does nothing, so the spinner keeps turning evenly
    // when props arrive during a load.
    if (props.isLoadingMore) footerSpinner_->start();
    else footerSpinner_->stop();
    if (first || before.selectedItemKey != props.selectedItemKey) {
        model_->setSelectedKey(props.selectedItemKey);
        if (!first && isVisible()) {
            // Set to 0 before the animation starts, so the new row does not flash at full
            // strength. On the first props or while hidden no fade is started.
            delegate_->setHighlightProgress(0);
            highlight_->start();
        }
    }
    updateListArea();

    // Another section or filter starts paging afresh.
    if (!first && (before.filters != props.filters || before.selectedFilterIndex != props.selectedFilterIndex))
        gate_.reset();
    gate_.observe(props.failedPages, props.hasMore, props.isLoadingMore, now());
    armRetry();
    // Also after the lists have loaded again: a short list (a filter's few rows) cannot be
    // scrolled to ask for the rest.
    if (first || before.items.size() != props.items.size() || before.hasMore != props.hasMore ||
        before.isLoadingMore != props.isLoadingMore || before.isLoading != props.isLoading ||
        before.selectedFilterIndex != props.selectedFilterIndex)
        scheduleEnsureMoreLoaded();
}

ConversationListPanel::ListArea ConversationListPanel::listArea() const {
    switch (area_->currentIndex()) {
    case 0: return ListArea::spinner;
    case 1: return ListArea::message;
    default: return ListArea::rows;
    }
}

// isHidden() tells the section's own state, so the answer also holds while the panel itself is not
// on screen.
bool ConversationListPanel::isStoriesSectionShown() const { return !stories_->isHidden(); }
bool ConversationListPanel::isFilterBarShown() const { return !filterBar_->isHidden(); }

// With filters, the bar stands between gaps of 18 and 10; without them a single gap of 14 takes
// their place. The stories need filters and enough height as well: a panel 600 high has 600 - 28 =
// 572 to compare with the minimum.
void ConversationListPanel::updateSections() {
    const bool hasFilters = !props_.filters.isEmpty();
    const int available = height() - 16 - 12;
    stories_->setVisible(hasFilters && available > storiesMinHeight);
    filterTop_->setVisible(hasFilters);
    filterBar_->setVisible(hasFilters);
    filterBottom_->setVisible(hasFilters);
    filterGap_->setVisible(!hasFilters);
}

// The order sets what wins. Loading hides even rows that are there; an error shows only when there
// are no rows, so a failed refresh leaves the list readable; with no rows and no error, the text
// for an empty filter shows.
void ConversationListPanel::updateListArea() {
    if (props_.isLoading) {
        area_->setCurrentIndex(0);
        return;
    }
    if (props_.errorText && props_.items.isEmpty()) {
        message_->setValues(AppTranslations::text(QStringLiteral("unable_to_load_conversations")), *props_.errorText,
                            props_.isDark);
        area_->setCurrentIndex(1);
        return;
    }
    if (!props_.items.isEmpty()) {
        area_->setCurrentIndex(2);
        return;
    }
    const auto empty = ConversationListTexts::emptyStateForFilter(props_.filters, props_.selectedFilterIndex);
    message_->setValues(AppTranslations::text(empty.titleKey), AppTranslations::text(empty.subtitleKey), props_.isDark);
    area_->setCurrentIndex(1);
}

// Several causes in one turn of the event loop, such as new props and a new scroll range, end in a
// single check: the flag drops repeats until the timer has run.
void ConversationListPanel::scheduleEnsureMoreLoaded() {
    if (ensureScheduled_) return;
    ensureScheduled_ = true;
    // After the frame: the list has laid its rows out by then.
    QTimer::singleShot(0, this, [this] {
        ensureScheduled_ = false;
        triggerLoadMore(LoadMoreGate::Trigger::frame);
    });
}

// Does nothing while the panel is hidden or another page than the rows is up. The end counts as
// near when less than the threshold lies below the viewport, or when the list is too short to
// scroll at all.
void ConversationListPanel::triggerLoadMore(LoadMoreGate::Trigger trigger) {
    if (!isVisible() || area_->currentIndex() != 2) return;
    const bool nearEnd = list_->verticalScrollBar()->maximum() <= 0 || list_->extentAfterViewport() < loadMoreThreshold;
    if (!gate_.shouldRequest(trigger, props_.hasMore, props_.isLoadingMore, nearEnd, now())) {
        // A timer may fire a little early: it waits for the rest of the pause.
        const std::optional<qint64> at = gate_.retryAtMs();
        // Only a retry that came before its time is armed again. One refused for another reason is
        // not, or an overdue time would make the timer fire over and over.
        if (trigger == LoadMoreGate::Trigger::retry && at && now() < *at) armRetry();
        return;
    }
    // Noted before the signal: a listener may answer at once with setProps(), which consults the
    // gate again.
    gate_.requested(props_.failedPages);
    Q_EMIT loadMoreRequested();
}

// Runs the timer for what is left of the pause: due at 5000 with the clock at 4200 gives 800 ms. A
// time already past gives 0, which fires on the next turn of the event loop. With no retry due or
// no more pages, a running timer is stopped.
void ConversationListPanel::armRetry() {
    const std::optional<qint64> at = gate_.retryAtMs();
    if (!at || !props_.hasMore) {
        retry_->stop();
        return;
    }
    retry_->start(int(qMax<qint64>(0, *at - now())));
}

void ConversationListPanel::applyLook() {
    const bool dark = props_.isDark;
    search_->setDark(dark);
    // The values are read, changed in one field and written back, so the tooltip that
    // retranslate() set is kept.
    MessengerActionIcon::Values refresh = refresh_->values();
    refresh.isDark = dark;
    refresh_->setValues(refresh);
    delegate_->setDark(dark);
    list_->setDark(dark);
    spinner_->setColor(AppColors::brandPrimary());
    // The delegate only stores its theme, so the rows must be repainted from here.
    list_->viewport()->update();
    update();
}

// Named after the section it lists: the contacts section shows no filters.
void ConversationListPanel::nameList() {
    // Until props have been applied the list is called chats, as missing filters say nothing yet.
    const bool contacts = propsApplied_ && props_.filters.isEmpty();
    list_->setAccessibleName(AppTranslations::text(contacts ? QStringLiteral("contacts") : QStringLiteral("chats")));
}

void ConversationListPanel::retranslate() {
    search_->retranslate();
    MessengerActionIcon::Values refresh = refresh_->values();
    refresh.tooltip = AppTranslations::text(QStringLiteral("refresh_conversations"));
    refresh_->setValues(refresh);
    stories_->retranslate();
    nameList();
    if (propsApplied_) {
        // Hands over the same filters again, because the chips' labels are looked up inside
        // setValues(); the new label widths then set the padding anew.
        filterBar_->setValues(props_.filters, props_.selectedFilterIndex, props_.isDark);
        model_->retranslate();
        // Looks up the error or empty text again if one is showing.
        updateListArea();
    }
}

void ConversationListPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The height decides whether the stories fit.
    updateSections();
}

void ConversationListPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateSections();
    // triggerLoadMore() turns down requests while the panel is hidden, so a short list that
    // arrived then is checked again now.
    scheduleEnsureMoreLoaded();
}

void ConversationListPanel::paintEvent(QPaintEvent*) {
    // The row delegate's panelBackground() repeats these colours for the ring of the pin badge.
    QPainter(this).fillRect(rect(), props_.isDark ? QColor::fromRgba(0xFF0B1422) : QColor(Qt::white));
}
