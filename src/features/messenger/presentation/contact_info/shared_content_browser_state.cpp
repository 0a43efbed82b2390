/*
 * Loads one category's shared items page by page and emits changed() around each load, so that a
 * listener can redraw from the accessors. start() queues loadInitial(), which fetches without an
 * offset; loadMore() then asks for the page at nextOffset() and merges the answer into the page
 * held. Both coroutines await the same callback and keep their own reference to the alive flag,
 * which they check before touching a member again.
 */
#include "features/messenger/presentation/contact_info/shared_content_browser_state.h"

#include "core/app_exception.h"
#include "features/messenger/presentation/contact_info/shared_content_rules.h"

#include <QTimer>

#include <utility>

SharedContentBrowserState::SharedContentBrowserState(SharedContentCategory category, const ContactInfoPanelProps& panel,
                                                     QObject* parent)
    : QObject(parent), category_(category), fetch_(panel.onFetchSharedCategory), overview_(panel.sharedContent),
      panelWasLoadingCategory_(panel.isLoadingSharedCategory) {
    // An overview of another category still serves count(). Without a usable page the first load
    // counts as running even before start(), so an empty list reads as loading.
    if (overview_ && overview_->category() == SharedContentCategoryInfo::key(category)) page_ = overview_;
    firstLoadStarted_ = page_.has_value();
    firstLoadRunning_ = !page_.has_value();
}

SharedContentBrowserState::~SharedContentBrowserState() { *alive_ = false; }

void SharedContentBrowserState::start() {
    if (firstLoadStarted_) return;
    firstLoadStarted_ = true;
    QTimer::singleShot(0, this, [this] { loadInitial(); });
}

QCoro::Task<void> SharedContentBrowserState::loadInitial() {
    const std::shared_ptr<bool> alive = alive_;
    firstLoadRunning_ = true;
    error_.reset();
    Q_EMIT changed();
    if (!fetch_) {
        firstLoadRunning_ = false;
        Q_EMIT changed();
        co_return;
    }
    std::optional<ChatSharedContentPage> answer;
    std::exception_ptr failure;
    try {
        answer = co_await fetch_(SharedContentCategoryInfo::key(category_), std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    // The object may have been deleted during the await; the local flag outlives it.
    if (!*alive) co_return;
    firstLoadRunning_ = false;
    if (failure) error_ = failureText(failure);
    else if (answer) page_ = std::move(answer);
    Q_EMIT changed();
}

QCoro::Task<void> SharedContentBrowserState::loadMore() {
    const std::shared_ptr<bool> alive = alive_;
    const std::optional<qint64> next = page_ ? page_->nextOffset() : std::nullopt;
    // A second call during a load would fetch the same offset twice.
    if (firstLoadRunning_ || loadingMore_ || !next || !fetch_) co_return;
    loadingMore_ = true;
    error_.reset();
    Q_EMIT changed();
    std::optional<ChatSharedContentPage> answer;
    std::exception_ptr failure;
    try {
        answer = co_await fetch_(SharedContentCategoryInfo::key(category_), int(*next));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) co_return;
    loadingMore_ = false;
    // After a failure the page and its next offset stay, so the same step can be repeated.
    if (failure) error_ = failureText(failure);
    else if (answer) page_ = page_ ? page_->merge(*answer) : std::move(answer);
    Q_EMIT changed();
}

void SharedContentBrowserState::panelCategoryFetchEnded() {
    // The exchange lets changed() go out once at most.
    if (!std::exchange(panelWasLoadingCategory_, false)) return;
    Q_EMIT changed();
}

QList<ChatSharedItem> SharedContentBrowserState::items() const {
    // Never the conversation's messages: the browser shows only what the server paged.
    return SharedContentRules::items(category_, ChatConversationDetails(),
                                     page_ ? page_ : std::optional(ChatSharedContentPage()), false);
}

qint64 SharedContentBrowserState::count() const {
    return SharedContentRules::count(category_, items(), page_ ? page_ : overview_);
}
