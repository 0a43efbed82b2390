#pragma once

#include "features/messenger/presentation/contact_info/contact_info_panel_props.h"

#include "features/messenger/presentation/shared/placeholder_panel.h"

class MessengerActionIcon;

// The contact-information column (or dialog) of the open conversation: details, actions and
// shared content.
class ContactInfoPanel : public PlaceholderPanel {
    Q_OBJECT
public:
    explicit ContactInfoPanel(QWidget* parent = nullptr);

    void setProps(const ContactInfoPanelProps& props);
    const ContactInfoPanelProps& props() const { return props_; }
    MessengerActionIcon* closeButton() const { return close_; }

Q_SIGNALS:
    void openProfileRequested();
    void reportUserRequested();
    void toggleBlockRequested();
    // Calls with the conversation's other user.
    void startAudioCallRequested();
    void startVideoCallRequested();
    void retrySharedContentRequested();
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh() override;

    ContactInfoPanelProps props_;
    MessengerActionIcon* close_;
};
