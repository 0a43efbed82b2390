#pragma once

#include <QObject>
#include <QPointer>

#include "features/messenger/presentation/pickers/emoji_picker_panel.h"

class MessengerWorkspaceShell;
class PreferencesStore;
class UiHost;
class WorkspaceState;
class QWidget;

// Connects the open conversation's menus, reactions, pickers and voice notes and the contact
// panel's block, report and profile to the workspace's steps; owns the picker panel and opens
// the message menu over the window.
class WorkspaceActionWiring : public QObject {
    Q_OBJECT
public:
    WorkspaceActionWiring(WorkspaceState* state, MessengerWorkspaceShell* shell, UiHost* uiHost,
                          PreferencesStore* preferences, QObject* parent = nullptr);

    // After every state change: the open panel follows the catalog and the theme.
    void rebuild(bool isDark);
    EmojiPickerPanel* pickerPanel() const { return picker_; }
    void togglePicker();

private:
    void placePicker();

    WorkspaceState* state_;
    MessengerWorkspaceShell* shell_;
    UiHost* uiHost_;
    QPointer<EmojiPickerPanel> picker_;
    bool isDark_ = false;
};
