#pragma once

#include "features/messenger/presentation/support/support_center_page_props.h"
#include "features/messenger/presentation/support/support_center_layout.h"
#include "features/messenger/presentation/support/support_ticket_draft.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ApiHttpClient;
class QBoxLayout;
class RemoteImageProvider;
class SupportApiClient;
class SupportCenterHeader;
class SupportCenterState;
class SupportNewTicketDialog;
class SnackBarHost;
class SupportTicketListPane;
class SupportTicketPane;
class CircularProgressIndicator;
class SupportEmptyState;
class QStackedWidget;

// The help-and-support section's panel. Given only the dark flag and the session token, it
// runs its own support client over an HTTP client of its own: it lists the member's tickets
// when first shown and again whenever the token's text changes, and hands nothing back.
class SupportCenterPage : public QWidget {
    Q_OBJECT
public:
    // Pictures in tickets and replies come from `images` (the shared image cache when none is
    // given); avatars always from the shared cache.
    explicit SupportCenterPage(QWidget* parent = nullptr, RemoteImageProvider* images = nullptr);
    ~SupportCenterPage() override;

    void setProps(const SupportCenterPageProps& props);
    const SupportCenterPageProps& props() const { return props_; }

    SupportCenterState* state() const { return state_; }
    SupportCenterHeader* header() const { return header_; }
    SupportTicketListPane* listPane() const { return list_; }
    SupportTicketPane* ticketPane() const { return ticket_; }
    SupportEmptyState* unavailableState() const { return unavailable_; }
    SnackBarHost* snackBar() const { return snack_; }
    // The new-ticket dialog while it is open.
    SupportNewTicketDialog* newTicketDialog() const;
    const SupportCenterLayout& arrangement() const { return arrangement_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyState();
    void applyLook();
    void retranslate();
    void arrange();
    void openNewTicketDialog();
    QCoro::Task<void> createFromDialog(QPointer<SupportNewTicketDialog> dialog, SupportTicketDraft draft);

    SupportCenterPageProps props_;
    ApiHttpClient* http_;
    SupportApiClient* client_;
    SupportCenterState* state_;
    SupportCenterHeader* header_;
    QStackedWidget* body_;
    CircularProgressIndicator* spinner_;
    SupportEmptyState* unavailable_;
    QWidget* panes_;
    QBoxLayout* panesLayout_;
    SupportTicketListPane* list_;
    SupportTicketPane* ticket_;
    SnackBarHost* snack_;
    QPointer<SupportNewTicketDialog> dialog_;
    SupportCenterLayout arrangement_;
    bool arranging_ = false;
    bool arrangedForOpenTicket_ = false;
};
