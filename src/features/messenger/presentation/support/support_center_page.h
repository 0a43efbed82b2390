#pragma once

#include "features/messenger/presentation/support/support_center_page_props.h"

#include "features/messenger/presentation/shared/placeholder_panel.h"


// The help-and-support section: the member's support tickets. It reloads from the first page
// whenever it is given another token, and reports nothing back.
class SupportCenterPage : public PlaceholderPanel {
    Q_OBJECT
public:
    explicit SupportCenterPage(QWidget* parent = nullptr);

    void setProps(const SupportCenterPageProps& props);
    const SupportCenterPageProps& props() const { return props_; }

private:
    void refresh() override;

    SupportCenterPageProps props_;
};
