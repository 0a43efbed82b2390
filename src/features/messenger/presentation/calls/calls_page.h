#pragma once

#include "features/messenger/presentation/calls/calls_page_props.h"

#include "features/messenger/presentation/shared/placeholder_panel.h"


// The call history: past calls with buttons to call the other person again.
class CallsPage : public PlaceholderPanel {
    Q_OBJECT
public:
    explicit CallsPage(QWidget* parent = nullptr);

    void setProps(const CallsPageProps& props);
    const CallsPageProps& props() const { return props_; }

Q_SIGNALS:
    // With the counterparty's user id of the entry.
    void audioCallRequested(const QString& userId);
    void videoCallRequested(const QString& userId);

private:
    void refresh() override;

    CallsPageProps props_;
};
