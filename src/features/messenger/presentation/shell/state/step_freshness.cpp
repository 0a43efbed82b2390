/*
 * Snapshots the session token, and for a list also its query, when an asynchronous step starts,
 * and compares them with the live values when asked. The claim builders return extended copies, so
 * the original can serve several claims.
 */
#include "features/messenger/presentation/shell/state/step_freshness.h"

StepFreshness::StepFreshness(const QObject* owner, TextReader sessionToken)
    : owner_(owner)
    , sessionToken_(std::move(sessionToken))
    , token_(owner && sessionToken_ ? sessionToken_() : QString())
{
}

StepFreshness StepFreshness::forOpenItem(Check stillOpen) const
{
    StepFreshness out = *this;
    out.stillOpen_ = std::move(stillOpen);
    return out;
}

StepFreshness StepFreshness::forList(const Series& series, quint64 number, TextReader currentQuery) const
{
    StepFreshness out = *this;
    out.series_ = &series;
    out.number_ = number;
    // Without a reader query_ stays unset, and isCurrent() skips the query.
    if (currentQuery && isAlive())
        out.query_ = currentQuery();
    out.currentQuery_ = std::move(currentQuery);
    return out;
}

bool StepFreshness::isSameSession() const
{
    return isAlive() && (sessionToken_ ? sessionToken_() : QString()) == token_;
}

bool StepFreshness::isCurrent() const
{
    // Liveness comes first, so neither callbacks nor series_ are touched once the owner is gone.
    if (!isSameSession())
        return false;
    if (stillOpen_ && !stillOpen_())
        return false;
    if (series_ && !series_->isLatest(number_))
        return false;
    return !query_ || (currentQuery_ && currentQuery_() == *query_);
}
