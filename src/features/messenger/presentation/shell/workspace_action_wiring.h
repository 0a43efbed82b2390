#pragma once

#include <QObject>

class MessengerWorkspaceShell;
class UiHost;
class WorkspaceState;
class QWidget;

// Connects the open conversation's menus, reactions and voice notes and the contact panel's
// block, report and profile to the workspace's steps, and opens the message menu over the window.
class WorkspaceActionWiring : public QObject {
    Q_OBJECT
public:
    WorkspaceActionWiring(WorkspaceState* state, MessengerWorkspaceShell* shell, UiHost* uiHost,
                          QObject* parent = nullptr);

    // After every state change: the message menu opens in the current theme.
    void rebuild(bool isDark);

private:
    WorkspaceState* state_;
    MessengerWorkspaceShell* shell_;
    UiHost* uiHost_;
    bool isDark_ = false;
};
