#pragma once

#include "core/chat/chat_shared_content_page.h"
#include "features/messenger/presentation/contact_info/contact_info_panel_props.h"
#include "features/messenger/presentation/contact_info/shared_content_category.h"

#include <QObject>

#include <memory>
#include <optional>

// The paging of the see-all browser for one category: the first page (unless the panel's
// overview already is one of this category), then further pages from the page's next offset.
// It keeps the panel's values of the moment it was opened, but for the panel's category fetch
// then running, which it follows to its end; answers that arrive after it is gone are dropped.
class SharedContentBrowserState : public QObject {
    Q_OBJECT
public:
    using Fetch = decltype(ContactInfoPanelProps::onFetchSharedCategory);

    SharedContentBrowserState(SharedContentCategory category, const ContactInfoPanelProps& panel,
                              QObject* parent = nullptr);
    ~SharedContentBrowserState() override;

    // Schedules the first load right after the browser is built, when there is no start page.
    void start();
    QCoro::Task<void> loadInitial();
    QCoro::Task<void> loadMore();

    SharedContentCategory category() const { return category_; }
    const std::optional<ChatSharedContentPage>& page() const { return page_; }
    bool isFirstLoadRunning() const { return firstLoadRunning_; }
    bool isLoadingMore() const { return loadingMore_; }
    // The browser's own flag or the panel's category fetch that ran at opening, until it ends.
    bool isLoadingMoreShown() const { return loadingMore_ || panelWasLoadingCategory_; }
    void panelCategoryFetchEnded();
    const std::optional<QString>& error() const { return error_; }
    QList<ChatSharedItem> items() const;
    // The page's count, or the panel's overview's while there is no page.
    qint64 count() const;
    bool hasMore() const { return page_ && page_->hasMore(); }

Q_SIGNALS:
    void changed();

private:
    SharedContentCategory category_;
    Fetch fetch_;
    std::optional<ChatSharedContentPage> overview_;
    bool panelWasLoadingCategory_ = false;
    std::optional<ChatSharedContentPage> page_;
    bool firstLoadStarted_ = false;
    bool firstLoadRunning_ = false;
    bool loadingMore_ = false;
    std::optional<QString> error_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
