#pragma once

#include "core/support/support_stats.h"
#include "core/support/support_status_option.h"
#include "core/support/support_ticket.h"
#include "core/support/support_ticket_details.h"
#include "features/messenger/presentation/shell/state/step_freshness.h"
#include "features/messenger/presentation/support/support_ticket_draft.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QHash>

#include <optional>

class SupportApiClient;

// The support centre's state and every step that reaches the server, without widgets.
//
// Each step checks after every wait, through StepFreshness, that the state is still alive and
// the session token is the one it started with. Besides, a list answer is applied only while no
// newer refresh started, a ticket's details only while it is still the ticket asked for last,
// and a reply or status change reloads the ticket only while it is still the one shown. A new
// token empties what the previous account was shown.
class SupportCenterState : public QObject {
    Q_OBJECT
public:
    explicit SupportCenterState(SupportApiClient* client, QObject* parent = nullptr);

    // The first refresh; nothing is fetched before it.
    void start();
    bool isStarted() const { return started_; }
    // A different text refreshes from page 1 (once started); the same text does nothing.
    // `account` says whose session it is (unsent replies are kept per account and ticket, as
    // ticket ids are the server's, not the member's); empty: the token stands for it.
    void setToken(const QString& token, const QString& account = QString());
    const QString& token() const { return token_; }

    QCoro::Task<void> loadTickets(bool refresh = false, std::optional<qint64> selectTicketId = std::nullopt);
    QCoro::Task<void> selectTicket(qint64 ticketId);
    // Both act on the ticket shown (the open details), never on one still loading.
    QCoro::Task<void> sendReply();
    QCoro::Task<void> updateStatus(QString value);
    // The failure's text when the ticket could not be created, none once it was.
    QCoro::Task<std::optional<QString>> createTicket(SupportTicketDraft draft);

    void setSearchText(const QString& text);
    const QString& searchText() const { return searchText_; }
    // Enter or the search button; the clear button empties the text first.
    void submitSearch();
    void clearSearch();
    // Also when the chip is already chosen; an empty value means all.
    void chooseStatusFilter(const QString& value);
    // The reply being written to the ticket chosen; each ticket keeps its own, so what was
    // typed for one is never sent to another.
    void setReplyText(const QString& text) { replyText_ = text; }
    const QString& replyText() const { return replyText_; }
    // What `account` wrote to the ticket and has not sent: in the field, or kept aside.
    QString unsentReply(const QString& account, qint64 ticketId) const;

    const QList<SupportTicket>& tickets() const { return tickets_; }
    const QList<SupportStatusOption>& statusOptions() const { return statusOptions_; }
    // The filter chips: the server's options, or the five defaults before any came.
    const QList<SupportStatusOption>& filterOptions() const;
    const SupportStats& stats() const { return stats_; }
    // The header's count: the server's total when it is 1 or more, else the listed tickets; a
    // searched or filtered list counts what it lists ("20+" while more pages are left).
    QString headerCount() const;
    static QString headerCountText(qint64 total, qint64 listed, bool narrowed, bool hasMore);
    const std::optional<SupportTicketDetails>& details() const { return details_; }
    // Grows each time fresh details are applied.
    quint64 detailsRevision() const { return detailsRevision_; }
    const std::optional<QString>& statusFilter() const { return statusFilter_; }
    const std::optional<QString>& selectedStatus() const { return selectedStatus_; }
    std::optional<qint64> selectedTicketId() const { return selectedTicketId_; }
    qint64 page() const { return page_; }
    std::optional<qint64> nextPage() const { return nextPage_; }
    bool hasMore() const { return hasMore_; }
    bool isLoading() const { return loading_; }
    bool isLoadingMore() const { return loadingMore_; }
    bool isDetailsLoading() const { return detailsLoading_; }
    bool isCreating() const { return creating_ > 0; }
    bool isSending() const { return sending_; }
    bool isSavingStatus() const { return savingStatus_; }
    const std::optional<QString>& ticketsError() const { return ticketsError_; }
    const std::optional<QString>& ticketError() const { return ticketError_; }

    // A further page: the old order stays, a ticket seen again is replaced in place, new
    // ones are appended; tickets sharing an id collapse into one.
    static QList<SupportTicket> mergeTickets(const QList<SupportTicket>& current, const QList<SupportTicket>& more);

Q_SIGNALS:
    void changed();
    // A short message for the bottom of the window.
    void snackRequested(const QString& message);
    // The reply text was emptied after a sent reply.
    void replyTextCleared();

private:
    void showSnack(const QString& message);
    void setTicketsError(const QString& message);
    void replaceTicket(const SupportTicket& ticket);
    bool isShown(qint64 ticketId) const;
    // The highest id among the member's newest tickets of every status, with no search: what
    // they already had before a creation. Throws when the look fails.
    QCoro::Task<qint64> newestTicketId(QString token);
    // A ticket like `draft`, newer than `newerThan`, among the server's newest; none on any failure.
    QCoro::Task<std::optional<qint64>> findMadeTicket(SupportTicketDraft draft, qint64 newerThan, QString token);
    // Keeps the reply being written as the unsent reply of its ticket (dropped when blank).
    void stashReply();
    // Made when a step starts: alive and the same token.
    StepFreshness freshness() const;

    QPointer<SupportApiClient> client_;
    bool started_ = false;
    QString token_;
    QString account_;
    QString searchText_;
    // The search text of the refresh that made the list; further pages go on with it.
    QString listQuery_;
    std::optional<QString> listStatus_;  // the status filter the list was loaded with
    QString replyText_;
    // The ticket `replyText_` is written to, and the unsent replies of the others, by account
    // and ticket id.
    std::optional<qint64> replyTicketId_;
    QHash<std::pair<QString, qint64>, QString> replyDrafts_;
    QList<SupportTicket> tickets_;
    QList<SupportStatusOption> statusOptions_;
    SupportStats stats_;
    std::optional<SupportTicketDetails> details_;
    quint64 detailsRevision_ = 0;
    std::optional<QString> statusFilter_;
    std::optional<QString> selectedStatus_;
    std::optional<qint64> selectedTicketId_;
    qint64 page_ = 0;
    std::optional<qint64> nextPage_ = 1;
    bool hasMore_ = true;
    bool loading_ = true;
    bool loadingMore_ = false;
    bool detailsLoading_ = false;
    int creating_ = 0;
    bool sending_ = false;
    bool savingStatus_ = false;
    std::optional<QString> ticketsError_;
    std::optional<QString> ticketError_;
    // The list's refreshes (a further page only adds) and the tickets asked for.
    StepFreshness::Series listRequests_;
    StepFreshness::Series detailsRequests_;
};
