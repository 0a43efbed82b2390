#pragma once

#include <QtGlobal>

#include <optional>

// Decides when the list asks for its next page. It asks while more rows exist, none are
// loading and the end of the list is near; after a page that failed (the workspace counted a
// failure while it loaded, and more is still to come) it no longer asks after every frame,
// only after the next scroll, a refresh, or a pause that starts at 2 seconds and doubles with
// each failure. A page that loads but brings no row the filter shows is no failure.
class LoadMoreGate {
public:
    enum class Trigger { scroll, frame, retry };

    static constexpr qint64 firstPauseMs = 2000;
    static constexpr qint64 longestPauseMs = 60000;

    // Every rebuild: tells the gate the workspace's count of failed pages and the paging state.
    void observe(int failedPages, bool hasMore, bool isLoadingMore, qint64 nowMs);
    bool shouldRequest(Trigger trigger, bool hasMore, bool isLoadingMore, bool nearEnd, qint64 nowMs) const;
    // The list asked for a page while `failedPages` pages had failed.
    void requested(int failedPages);
    // A refresh: failures are forgotten.
    void reset();

    int failures() const { return failures_; }
    std::optional<qint64> retryAtMs() const { return failures_ > 0 ? std::optional<qint64>(retryAt_) : std::nullopt; }

private:
    std::optional<int> requestedAt_;
    bool sawLoading_ = false;
    int failures_ = 0;
    qint64 retryAt_ = 0;
};
