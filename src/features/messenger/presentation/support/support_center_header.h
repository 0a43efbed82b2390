#pragma once

#include <QWidget>

class ElidedLabel;
class QLabel;
class QToolButton;
class SupportBusyButton;
class SupportCenterState;
class SupportIconBadge;
class SupportPill;

// The panel's header: the help badge, the title and subtitle, and on the right the ticket
// count, the refresh button and the New ticket button (a spinner while a ticket is created).
class SupportCenterHeader : public QWidget {
    Q_OBJECT
public:
    explicit SupportCenterHeader(QWidget* parent = nullptr);

    void showState(const SupportCenterState& state);
    void setDark(bool dark);
    void retranslate();

    SupportPill* countChip() const { return count_; }
    QToolButton* refreshButton() const { return refresh_; }
    SupportBusyButton* newTicketButton() const { return newTicket_; }

Q_SIGNALS:
    void refreshRequested();
    void newTicketRequested();

private:
    void nameCount();
    bool dark_ = false;
    SupportIconBadge* badge_;
    QLabel* title_;
    ElidedLabel* subtitle_;
    SupportPill* count_;
    QToolButton* refresh_;
    SupportBusyButton* newTicket_;
};
