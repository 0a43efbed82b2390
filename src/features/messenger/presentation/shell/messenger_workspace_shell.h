#pragma once

#include "features/messenger/presentation/shell/workspace_layout.h"
#include "features/messenger/presentation/shell/workspace_shell_props.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class AudioSettingsPage;
class CallsPage;
class ContactInfoPanel;
class ConversationListPanel;
class ConversationPage;
class MessengerNavigationSidebar;
class PanelDivider;
class RecentCallsColumn;
class SnackBarHost;
class SupportCenterPage;

// The signed-in window's frame: one rounded card holding the sidebar, the list column, the
// section's panel and, where it fits, the contact column, laid out by computeLayout at every
// update and resize. Panels are made once and fed new props; the owner connects their signals.
// The settings and support pages are made when first shown or asked for: most starts never
// open them, and building them cost the first paint.
class MessengerWorkspaceShell : public QWidget {
    Q_OBJECT
public:
    explicit MessengerWorkspaceShell(QWidget* parent = nullptr);
    ~MessengerWorkspaceShell() override;

    void setProps(const WorkspaceShellProps& props);
    const WorkspaceShellProps& props() const { return props_; }
    const WorkspaceLayout& currentLayout() const { return layout_; }
    // The width the layout works with: inside the card.
    int contentWidth() const;

    MessengerNavigationSidebar* sidebar() const { return sidebar_; }
    ConversationListPanel* conversationList() const { return list_; }
    RecentCallsColumn* recentCallsColumn() const { return recentCalls_; }
    ConversationPage* conversationPage() const { return conversation_; }
    CallsPage* callsPage() const { return callsPage_; }
    // Made on first use, fed the current props.
    AudioSettingsPage* settingsPage();
    SupportCenterPage* supportCenter();
    // One panel serves the column and the dialog.
    ContactInfoPanel* contactInfoPanel() const { return contactInfo_; }
    SnackBarHost* snackBars() const { return snackBars_; }
    QDialog* contactInfoDialog() const { return dialog_; }

    // The contact panel as a dialog, for windows where the column does not fit.
    void openContactInfoDialog();

    static constexpr int outerMargin = 8;
    static constexpr int cardRadius = 18;
    // Columns keep clear of the card's rounded corners.
    static constexpr int cardInset = 6;

Q_SIGNALS:
    // The column's close button (the dialog's closes the dialog).
    void contactInfoColumnClosed();
    void layoutChanged(const WorkspaceLayout& layout);
    // Once, as the settings page is made and before it is fed: its signals are for the owner.
    void settingsPageMade(AudioSettingsPage* page);

protected:
    // Tab goes through the columns in reading order.
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool contactInfoInUse() const;
    void feedContactInfo();
    void relayout();
    // `focused`: the control that had the keyboard before the panels were fed (else the
    // focused one now).
    void placeColumns(QWidget* focused = nullptr);
    // The keyboard into a column that takes the place of the one that had it.
    void handKeyboardTo(QWidget* column);
    void feedPanels();
    void feedSettings();
    void feedSupport();
    void returnContactPanel();
    QRect cardRect() const;

    WorkspaceShellProps props_;
    WorkspaceLayout layout_;
    bool layoutKnown_ = false;
    MessengerNavigationSidebar* sidebar_;
    ConversationListPanel* list_;
    RecentCallsColumn* recentCalls_;
    ConversationPage* conversation_;
    CallsPage* callsPage_;
    AudioSettingsPage* settings_ = nullptr;
    SupportCenterPage* support_ = nullptr;
    ContactInfoPanel* contactInfo_;
    PanelDivider* dividers_[3];
    SnackBarHost* snackBars_;
    // The column the snack bar is centred over.
    QPointer<QWidget> snackArea_;
    QWidget* columns_;
    QPointer<QDialog> dialog_;
};
