#include "features/messenger/presentation/support/support_center_state.h"

#include "core/app_exception.h"
#include "core/network/transport_exception.h"
#include "core/support/support_api_client.h"
#include "features/messenger/presentation/support/support_text.h"
#include "translations/app_translations.h"

#include <QHash>

#include <algorithm>

SupportCenterState::SupportCenterState(SupportApiClient* client, QObject* parent) : QObject(parent), client_(client) {}

void SupportCenterState::start() {
    if (started_) return;
    started_ = true;
    loadTickets(true);
}

void SupportCenterState::setToken(const QString& token, const QString& account) {
    if (token == token_) return;
    // The reply being written stays with the account it was written in.
    stashReply();
    replyText_.clear();
    replyTicketId_.reset();
    token_ = token;
    account_ = account.isEmpty() ? token : account;
    // The previous account's tickets and open ticket are not this one's; a ticket still loading
    // for it never arrives.
    detailsRequests_.outdate();
    tickets_.clear();
    stats_ = SupportStats();
    details_.reset();
    selectedTicketId_.reset();
    selectedStatus_.reset();
    ticketError_.reset();
    detailsLoading_ = false;
    Q_EMIT changed();
    if (started_) loadTickets(true);
}

StepFreshness SupportCenterState::freshness() const {
    return StepFreshness(this, [this] { return token_; });
}

void SupportCenterState::setSearchText(const QString& text) { searchText_ = text; }

void SupportCenterState::submitSearch() { loadTickets(true); }

void SupportCenterState::clearSearch() {
    searchText_.clear();
    loadTickets(true);
}

void SupportCenterState::chooseStatusFilter(const QString& value) {
    const QString trimmed = value.trimmed();
    statusFilter_ = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    loadTickets(true);
}

const QList<SupportStatusOption>& SupportCenterState::filterOptions() const {
    return statusOptions_.isEmpty() ? SupportStatusOption::defaults() : statusOptions_;
}

QString SupportCenterState::headerCount() const {
    return headerCountText(stats_.total(), tickets_.size(), !listQuery_.isEmpty() || listStatus_.has_value(), hasMore_);
}

QString SupportCenterState::headerCountText(qint64 total, qint64 listed, bool narrowed, bool hasMore) {
    // The server's total counts every ticket, not the ones a search or filter leaves.
    if (narrowed) return QString::number(listed) + (hasMore ? QStringLiteral("+") : QString());
    return QString::number(total >= 1 ? total : listed);
}

void SupportCenterState::showSnack(const QString& message) {
    const QString trimmed = message.trimmed();
    if (!trimmed.isEmpty()) Q_EMIT snackRequested(trimmed);
}

void SupportCenterState::setTicketsError(const QString& message) {
    ticketsError_ = message;
    loading_ = false;
    loadingMore_ = false;
    Q_EMIT changed();
}

bool SupportCenterState::isShown(qint64 ticketId) const {
    return selectedTicketId_ == ticketId && details_ && details_->ticket().id() == ticketId;
}

QList<SupportTicket> SupportCenterState::mergeTickets(const QList<SupportTicket>& current, const QList<SupportTicket>& more) {
    QList<SupportTicket> merged;
    merged.reserve(current.size() + more.size());
    QHash<qint64, qsizetype> position;
    for (const QList<SupportTicket>* list : {&current, &more}) {
        for (const SupportTicket& ticket : *list) {
            auto it = position.constFind(ticket.id());
            if (it != position.constEnd()) {
                merged[*it] = ticket;
            } else {
                position.insert(ticket.id(), merged.size());
                merged.append(ticket);
            }
        }
    }
    return merged;
}

void SupportCenterState::replaceTicket(const SupportTicket& ticket) {
    for (SupportTicket& listed : tickets_) {
        if (listed.id() == ticket.id()) {
            listed = ticket;
            return;
        }
    }
    // A ticket the list's search or filter leaves out stays out of it.
}

QCoro::Task<void> SupportCenterState::loadTickets(bool refresh, std::optional<qint64> selectTicketId) {
    const QString token = token_;
    if (token.trimmed().isEmpty()) {
        // Answers still on their way belong to another token; a ticket still loading never arrives.
        if (refresh) listRequests_.outdate();
        if (detailsLoading_) {
            detailsRequests_.outdate();
            detailsLoading_ = false;
        }
        loading_ = false;
        loadingMore_ = false;
        ticketsError_ = supportText("please_sign_in_again");
        Q_EMIT changed();
        co_return;
    }
    if (!refresh && (!hasMore_ || loadingMore_)) co_return;
    const qint64 pageNumber = refresh ? 1 : nextPage_.value_or(page_ + 1);
    // An answer from before the latest refresh, or for another token, is dropped.
    const StepFreshness fresh =
        freshness().forList(listRequests_, refresh ? listRequests_.replacing() : listRequests_.adding());
    // Another search or filter leaves out what the old list showed; a plain refresh keeps it.
    const bool sameList = !refresh || (listQuery_ == searchText_ && listStatus_ == statusFilter_);
    if (refresh) {
        listQuery_ = searchText_;
        listStatus_ = statusFilter_;
    }
    const QString query = listQuery_;
    if (refresh) {
        loading_ = true;
        ticketsError_.reset();
        nextPage_ = 1;
        hasMore_ = true;
    } else {
        loadingMore_ = true;
    }
    Q_EMIT changed();

    try {
        if (!client_) throw AppException(QStringLiteral("The support client is gone."));
        const SupportTicketsPage result = co_await client_->fetchTickets(pageNumber, query, statusFilter_, token);
        if (!fresh.isCurrent()) co_return;
        std::optional<qint64> next = result.nextPage();
        if (!next && result.hasMore()) next = result.page() + 1;
        statusOptions_ = result.statusOptions();
        stats_ = result.stats();
        page_ = result.page();
        nextPage_ = next;
        hasMore_ = result.hasMore() && next.has_value();
        ticketsError_.reset();
        loading_ = false;
        loadingMore_ = false;
        tickets_ = refresh ? result.tickets() : mergeTickets(tickets_, result.tickets());
        Q_EMIT changed();

        // The member's latest choice first: a ticket clicked while the list loaded stays chosen.
        // After another search or filter the open ticket stays only while the list shows it.
        const auto listed = [this, sameList](std::optional<qint64> id) {
            return id && (sameList || std::any_of(tickets_.cbegin(), tickets_.cend(),
                                                  [&](const SupportTicket& t) { return t.id() == *id; }));
        };
        std::optional<qint64> chosen = selectTicketId;
        if (!chosen && listed(selectedTicketId_)) chosen = selectedTicketId_;
        if (!chosen && details_ && listed(details_->ticket().id())) chosen = details_->ticket().id();
        if (!chosen && !tickets_.isEmpty()) chosen = tickets_.first().id();
        if (chosen && *chosen > 0) {
            co_await selectTicket(*chosen);
            co_return;
        }
        if (tickets_.isEmpty()) {
            selectedTicketId_.reset();
            details_.reset();
            ticketError_.reset();
            Q_EMIT changed();
        }
    } catch (...) {
        if (!fresh.isCurrent()) co_return;
        setTicketsError(failureText(std::current_exception()));
    }
}

QCoro::Task<void> SupportCenterState::selectTicket(qint64 ticketId) {
    if (ticketId <= 0) co_return;
    // Only the ticket asked for last is applied, and only for the token it was asked with.
    const StepFreshness fresh = freshness().forList(detailsRequests_, detailsRequests_.replacing());
    const QString token = token_;
    if (replyTicketId_ != ticketId) {
        stashReply();
        replyText_ = replyDrafts_.take({account_, ticketId});
        replyTicketId_ = ticketId;
    }
    selectedTicketId_ = ticketId;
    detailsLoading_ = true;
    ticketError_.reset();
    Q_EMIT changed();

    try {
        if (!client_) throw AppException(QStringLiteral("The support client is gone."));
        SupportTicketDetails result = co_await client_->fetchTicket(ticketId, token);
        if (!fresh.isCurrent()) co_return;
        selectedStatus_ = result.ticket().status();
        detailsLoading_ = false;
        replaceTicket(result.ticket());
        if (!result.statusOptions().isEmpty()) statusOptions_ = result.statusOptions();
        if (result.stats().total() >= 1) stats_ = result.stats();
        details_ = std::move(result);
        ++detailsRevision_;
        Q_EMIT changed();
    } catch (...) {
        if (!fresh.isCurrent()) co_return;
        ticketError_ = failureText(std::current_exception());
        detailsLoading_ = false;
        Q_EMIT changed();
    }
}

QString SupportCenterState::unsentReply(const QString& account, qint64 ticketId) const {
    if (account == account_ && replyTicketId_ == ticketId) return replyText_;
    return replyDrafts_.value({account, ticketId});
}

void SupportCenterState::stashReply() {
    if (!replyTicketId_) return;
    const std::pair<QString, qint64> key{account_, *replyTicketId_};
    if (replyText_.trimmed().isEmpty()) replyDrafts_.remove(key);
    else replyDrafts_.insert(key, replyText_);
}

QCoro::Task<void> SupportCenterState::sendReply() {
    if (sending_ || !details_ || detailsLoading_ || ticketError_) co_return;
    const StepFreshness fresh = freshness();
    const QString token = token_;
    const qint64 ticketId = details_->ticket().id();
    const std::pair<QString, qint64> draftKey{account_, ticketId};
    const QString text = replyText_.trimmed();
    if (text.size() < 2) {
        showSnack(supportText("reply_too_short"));
        co_return;
    }
    // A lost answer may hide a reply the server took: one more like it on the ticket says so,
    // and Send is not offered again for words already there.
    const QString preview = SupportTicket::previewOf(text.toHtmlEscaped());
    const auto repliesLikeIt = [preview](const SupportTicketDetails& d) {
        return std::count_if(d.replies().cbegin(), d.replies().cend(),
                             [&preview](const SupportTicketReply& r) { return SupportTicket::previewOf(r.text()) == preview; });
    };
    const auto before = repliesLikeIt(*details_);
    sending_ = true;
    Q_EMIT changed();
    std::exception_ptr error;
    try {
        if (!client_) throw AppException(QStringLiteral("The support client is gone."));
        co_await client_->replyToTicket(text, ticketId, token);
    } catch (...) {
        error = std::current_exception();
    }
    if (!fresh.isAlive()) co_return;
    if (error && TransportException::leftOutcomeUnknown(error) && fresh.isCurrent() && client_) {
        try {
            const SupportTicketDetails now = co_await client_->fetchTicket(ticketId, token);
            if (!fresh.isAlive()) co_return;
            if (repliesLikeIt(now) > before) error = nullptr;
        } catch (...) {
            if (!fresh.isAlive()) co_return;
        }
    }
    try {
        if (error) std::rethrow_exception(error);
        if (fresh.isCurrent()) {
            // What was typed meanwhile (on this or another ticket) stays.
            if (replyTicketId_ == ticketId && replyText_.trimmed() == text) {
                replyText_.clear();
                Q_EMIT replyTextCleared();
            } else if (replyTicketId_ != ticketId && replyDrafts_.value(draftKey).trimmed() == text) {
                replyDrafts_.remove(draftKey);
            }
            if (selectedTicketId_ == ticketId) {
                co_await selectTicket(ticketId);
                if (!fresh.isAlive()) co_return;
            }
            showSnack(supportText("reply_sent_snack"));
        }
    } catch (...) {
        if (!fresh.isAlive()) co_return;
        showSnack(failureText(std::current_exception()));
    }
    sending_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> SupportCenterState::updateStatus(QString value) {
    if (savingStatus_ || !details_ || detailsLoading_ || ticketError_) co_return;
    const SupportTicket ticket = details_->ticket();
    if (value == ticket.status()) co_return;
    const StepFreshness fresh = freshness();
    const QString token = token_;
    savingStatus_ = true;
    selectedStatus_ = value;
    Q_EMIT changed();
    try {
        if (!client_) throw AppException(QStringLiteral("The support client is gone."));
        co_await client_->updateTicket(value, ticket.id(), token);
        if (!fresh.isAlive()) co_return;
        if (fresh.isCurrent()) {
            if (selectedTicketId_ == ticket.id()) {
                co_await selectTicket(ticket.id());
                if (!fresh.isAlive()) co_return;
            }
            showSnack(supportText("ticket_updated"));
        }
    } catch (...) {
        if (!fresh.isAlive()) co_return;
        // Another ticket shown by now keeps its own status in the control.
        if (isShown(ticket.id())) selectedStatus_ = ticket.status();
        showSnack(failureText(std::current_exception()));
    }
    savingStatus_ = false;
    Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> SupportCenterState::createTicket(SupportTicketDraft draft) {
    const StepFreshness fresh = freshness();
    const QString token = token_;
    ++creating_;
    Q_EMIT changed();
    std::optional<qint64> madeId;
    std::exception_ptr error;
    try {
        if (!client_) throw AppException(QStringLiteral("The support client is gone."));
        // Taken before the request, never from the list shown (a search, a filter, nothing
        // loaded yet): a ticket found after a lost answer must be one the member did not have.
        // A list that cannot be read does not keep the ticket from going out.
        std::optional<qint64> newestBefore;
        try {
            newestBefore = co_await newestTicketId(token);
        } catch (...) {
        }
        if (!fresh.isCurrent()) throw AppException(supportText("please_sign_in_again"));
        try {
            madeId = co_await client_->createTicket(draft.subject, draft.message, token);
        } catch (...) {
            error = std::current_exception();
        }
        if (!fresh.isAlive()) co_return std::nullopt;
        // A reply lost on its way back may hide a ticket the server made: look for it, so that
        // a retry does not make a second one.
        if (error && TransportException::leftOutcomeUnknown(error) && fresh.isCurrent()) {
            madeId = co_await findMadeTicket(draft, newestBefore.value_or(0), token);
            if (!fresh.isAlive()) co_return std::nullopt;
            if (madeId) error = nullptr;
        }
    } catch (...) {
        // The look failed (or the session changed): nothing was asked, nothing made.
        error = std::current_exception();
    }
    if (!fresh.isAlive()) co_return std::nullopt;
    std::optional<QString> failure;
    if (error) {
        failure = failureText(error);
        showSnack(*failure);
    } else if (fresh.isCurrent()) {
        showSnack(supportText("ticket_created"));
        co_await loadTickets(true, *madeId);
        if (!fresh.isAlive()) co_return std::nullopt;
    }
    --creating_;
    Q_EMIT changed();
    co_return failure;
}

QCoro::Task<qint64> SupportCenterState::newestTicketId(QString token) {
    const SupportTicketsPage page = co_await client_->fetchTickets(1, QString(), std::nullopt, token);
    qint64 newest = 0;
    for (const SupportTicket& ticket : page.tickets()) newest = std::max(newest, ticket.id());
    co_return newest;
}

QCoro::Task<std::optional<qint64>> SupportCenterState::findMadeTicket(SupportTicketDraft draft, qint64 newerThan,
                                                                       QString token) {
    // The newest tickets of every status come first; an identical ticket already there is the
    // member's words on the server all the same.
    const QString subject = draft.subject.trimmed();
    const QString text = SupportTicket::previewOf(draft.message.trimmed().toHtmlEscaped());
    try {
        if (!client_) co_return std::nullopt;
        const SupportTicketsPage page = co_await client_->fetchTickets(1, QString(), std::nullopt, token);
        for (const SupportTicket& ticket : page.tickets()) {
            if (ticket.id() > newerThan && ticket.subject().trimmed() == subject &&
                SupportTicket::previewOf(ticket.text()) == text)
                co_return ticket.id();
        }
    } catch (...) {
    }
    co_return std::nullopt;
}
