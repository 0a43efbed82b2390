/*
 * Decides when the next page may be requested, with growing pauses after failures in a row.
 * requested() notes the failure count, observe() compares it once loading has started and stopped,
 * and shouldRequest() applies the pause.
 */
#include "features/messenger/presentation/conversations/load_more_gate.h"

void LoadMoreGate::observe(int failedPages, bool hasMore, bool isLoadingMore, qint64 nowMs) {
    if (!requestedAt_) return;
    if (isLoadingMore) {
        sawLoading_ = true;
        return;
    }
    // Loading has not been seen to start yet, so being idle does not mean the page has finished.
    if (!sawLoading_) return;
    // The page asked for has finished.
    const bool failed = failedPages > *requestedAt_;
    requestedAt_.reset();
    sawLoading_ = false;
    if (!failed || !hasMore) {
        failures_ = 0;
        return;
    }
    ++failures_;
    qint64 pause = firstPauseMs;
    // One failure waits firstPauseMs, two wait twice that, three four times, up to longestPauseMs.
    for (int i = 1; i < failures_ && pause < longestPauseMs; ++i) pause *= 2;
    retryAt_ = nowMs + qMin(pause, longestPauseMs);
}

bool LoadMoreGate::shouldRequest(Trigger trigger, bool hasMore, bool isLoadingMore, bool nearEnd, qint64 nowMs) const {
    if (!hasMore || isLoadingMore || !nearEnd) return false;
    if (failures_ == 0) return true;
    switch (trigger) {
    // Scrolling skips the pause; the other triggers wait it out.
    case Trigger::scroll: return true;
    case Trigger::frame:
    case Trigger::retry: return nowMs >= retryAt_;
    }
    return false;
}

void LoadMoreGate::requested(int failedPages) {
    // A page already loading keeps the failure count it started from.
    if (requestedAt_ && sawLoading_) return;
    requestedAt_ = failedPages;
    sawLoading_ = false;
}

void LoadMoreGate::reset() {
    failures_ = 0;
    requestedAt_.reset();
    sawLoading_ = false;
}
