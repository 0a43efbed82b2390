#pragma once

class ApplicationStateSource;
class AuthController;
class ChatApiClient;
class ComposerDrafts;
class PreferencesStore;
class StoryApiClient;
class UiHost;
class WorkspaceClock;
class WorkspaceNotifier;
class WorkspacePermissions;

// The services a workspace works through; none is owned, and each must outlive the state.
// Tests hand in fakes: the clients' operations are virtual and the rest are small interfaces.
struct WorkspaceServices {
    AuthController* authController = nullptr;  // the session, sign-out and connected accounts
    ChatApiClient* chatClient = nullptr;
    StoryApiClient* storyClient = nullptr;
    WorkspaceNotifier* notifier = nullptr;
    WorkspacePermissions* permissions = nullptr;
    PreferencesStore* preferences = nullptr;  // device choices; may be null until a step needs it
    WorkspaceClock* clock = nullptr;
    UiHost* uiHost = nullptr;
    ApplicationStateSource* applicationState = nullptr;
    // Where the drafts wait between workspaces (after a sign-out) for as long as the program
    // runs; without it they live as long as the state.
    ComposerDrafts* drafts = nullptr;
};
