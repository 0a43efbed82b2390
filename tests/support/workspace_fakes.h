#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "core/chat/chat_api_client.h"
#include "features/messenger/presentation/shell/state/ui_host.h"
#include "features/messenger/presentation/shell/state/workspace_clock.h"
#include "features/messenger/presentation/shell/state/workspace_notifier.h"
#include "features/messenger/presentation/shell/state/workspace_permissions.h"

// A door that holds coroutines until a test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return open_; }
    // Opening is for good: nothing shuts the gate again, so a test that wants to hold later calls
    // needs a new one. A second open() emits the signal again.
    void open()
    {
        // Set before the signal, so that code resumed by it which comes to pass() again walks
        // straight through.
        open_ = true;
        Q_EMIT opened();
    }
    QCoro::Task<void> pass()
    {
        // The flag is looked at first because a signal already emitted is not seen by a later
        // waiter: a coroutine that came after open() would wait for good.
        if (!open_)
            co_await qCoro(this, &Gate::opened);
    }

Q_SIGNALS:
    void opened();

private:
    bool open_ = false;
};

// A timer that ticks only when the test says so.
class ManualTimer : public WorkspaceTimer {
public:
    void start(std::chrono::milliseconds interval, std::function<void()> onTick) override
    {
        interval_ = interval;
        onTick_ = std::move(onTick);
        active_ = true;
        // Counts restarts too. A restart replaces both the interval and the callback.
        ++starts;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    std::chrono::milliseconds interval() const override { return interval_; }
    void fire()
    {
        // stop() leaves the callback in place, so it is the active flag that keeps a stopped timer
        // from ticking.
        if (active_ && onTick_)
            onTick_();
    }

    int starts = 0;

private:
    std::chrono::milliseconds interval_{0};
    std::function<void()> onTick_;
    bool active_ = false;
};

class ManualClock : public WorkspaceClock {
public:
    std::unique_ptr<WorkspaceTimer> createTimer() override
    {
        auto timer = std::make_unique<ManualTimer>();
        // Noted in the order of creation, so the last entry is the newest timer. An entry stays
        // after its owner has destroyed the timer, and must not be followed then.
        timers.append(timer.get());
        return timer;
    }
    qint64 currentMSecsSinceEpoch() const override { return now; }

    QList<ManualTimer*> timers;  // owned by whoever asked for them
    // Milliseconds, as the getter's name says. Timers do not follow it: moving it fires nothing.
    qint64 now = 1'700'000'000'000;
};

struct ShownNotification {
    QString conversationId;
    QString messageId;
    QString title;
    QString body;
};

class RecordingNotifier : public WorkspaceNotifier {
public:
    void initialize(const QString& appName, ConversationSelected onSelected) override
    {
        appNames.append(appName);
        // A second initialize() adds another name but replaces the callback, so a click reaches
        // the latest one.
        onSelected_ = std::move(onSelected);
    }
    void showMessage(const QString& conversationId, const QString& messageId, const QString& title,
                     const QString& body) override
    {
        shown.append({conversationId, messageId, title, body});
    }
    QCoro::Task<std::optional<bool>> areNotificationsEnabled() override { co_return true; }
    QCoro::Task<std::optional<bool>> requestNotificationPermission() override { co_return true; }
    QCoro::Task<void> openNotificationSettings() override { co_return; }

    // What a click on a notification of this conversation does.
    void click(const QString& conversationId) const
    {
        // A click before initialize() does nothing.
        if (onSelected_)
            onSelected_(conversationId);
    }

    QStringList appNames;
    QList<ShownNotification> shown;

private:
    ConversationSelected onSelected_;
};

class RecordingUiHost : public UiHost {
public:
    void showSnackBar(SnackBarRequest request) override { snackBars.push_back(std::move(request)); }
    QCoro::Task<bool> confirm(ConfirmationRequest request) override
    {
        confirmations.push_back(request);
        // Answers are used up from the front: with {false} queued, the first question gets no and
        // the second, finding the queue empty, gets yes.
        const bool answer = answers.empty() ? true : answers.front();
        if (!answers.empty())
            answers.pop_front();
        co_return answer;
    }
    // The function that would build the dialog is not called; the result is the one QDialog gives
    // for a rejected dialog.
    QCoro::Task<int> runDialog(std::function<QDialog*(QWidget*)>) override { co_return 0; }

    std::vector<SnackBarRequest> snackBars;
    std::vector<ConfirmationRequest> confirmations;
    std::deque<bool> answers;  // for confirm(); yes when empty
};

class GrantingPermissions : public WorkspacePermissions {
public:
    QCoro::Task<DesktopCameraPermissionStatus> cameraStatus() override { co_return DesktopCameraPermissionStatus::granted; }
    QCoro::Task<DesktopCameraPermissionStatus> requestCamera() override { co_return DesktopCameraPermissionStatus::granted; }
    QCoro::Task<DesktopMicrophonePermissionStatus> microphoneStatus() override
    {
        co_return DesktopMicrophonePermissionStatus::granted;
    }
    QCoro::Task<DesktopMicrophonePermissionStatus> requestMicrophone() override
    {
        co_return DesktopMicrophonePermissionStatus::granted;
    }
};

// The chat client over the loopback server, with operations a test can script or hold.
// A scripted operation answers from its function (which may throw) instead of the server; a
// held one waits at its gate first. Both apply to every call until reset.
class ScriptedChatClient : public ChatApiClient {
public:
    using ChatApiClient::ChatApiClient;

    // The scripts run after the gate has opened, so they answer from what the test has set up by
    // then. They are not given the token.
    std::function<ChatConversationsPage(const QString& search, std::optional<qint64> offset)> conversationsPage;
    std::function<ChatMessageChangesPage(std::optional<qint64> cursor, const QString& conversationId)> changes;
    std::function<ChatSharedContentPage(const QString& conversationId)> sharedContent;

    Gate* conversationsGate = nullptr;
    Gate* changesGate = nullptr;
    Gate* conversationGate = nullptr;
    Gate* sharedContentGate = nullptr;

    // What was asked, in order.
    QList<std::optional<qint64>> changeCursors;
    QStringList changeConversations;
    QStringList messageSyncConversations;
    QStringList sharedContentConversations;
    int conversationPageRequests = 0;

    QCoro::Task<ChatConversationsPage> fetchConversationsPage(QString search, QString token,
                                                              std::optional<qint64> offset) override
    {
        // Counted before the gate, so a test can see that a call has been made while it is still
        // held.
        ++conversationPageRequests;
        if (Gate* gate = conversationsGate)
            co_await gate->pass();
        if (conversationsPage)
            co_return conversationsPage(search, offset);
        co_return co_await ChatApiClient::fetchConversationsPage(search, token, offset);
    }

    QCoro::Task<ChatMessageChangesPage> fetchMessageChanges(std::optional<qint64> cursor, QString conversationId,
                                                            QString token) override
    {
        // The two lists grow together: entries at the same index belong to the same call.
        changeCursors.append(cursor);
        changeConversations.append(conversationId);
        if (Gate* gate = changesGate)
            co_await gate->pass();
        if (changes)
            co_return changes(cursor, conversationId);
        co_return co_await ChatApiClient::fetchMessageChanges(cursor, conversationId, token);
    }

    QCoro::Task<ChatMessagesPage> fetchMessages(QString conversationId, QString token,
                                                std::optional<QString> lastMessageId,
                                                std::optional<qint64> offset) override
    {
        messageSyncConversations.append(conversationId);
        co_return co_await ChatApiClient::fetchMessages(conversationId, token, lastMessageId, offset);
    }

    QCoro::Task<std::optional<ChatConversationDetails>> fetchConversation(std::optional<QString> conversationId,
                                                                          QString token,
                                                                          std::optional<QString> userId) override
    {
        // Held before the server is asked, so the answer shows the server as it is at the release.
        if (Gate* gate = conversationGate)
            co_await gate->pass();
        co_return co_await ChatApiClient::fetchConversation(conversationId, token, userId);
    }

    // The blocked-user list's answer, taken from the server when asked, is held here: the
    // server's state of that moment, applied late.
    Gate* blockedUsersAnswerGate = nullptr;
    QCoro::Task<ChatBlockedUsersPage> fetchBlockedUsers(std::optional<qint64> offset, QString token) override
    {
        // Read before the request goes out: a gate set or cleared while the server is answering
        // changes nothing for this call.
        Gate* gate = blockedUsersAnswerGate;
        ChatBlockedUsersPage page = co_await ChatApiClient::fetchBlockedUsers(offset, token);
        if (gate)
            co_await gate->pass();
        co_return page;
    }

    QCoro::Task<ChatSharedContentPage> fetchSharedContent(QString conversationId, qint64 pageSize, QString token,
                                                          std::optional<QString> category,
                                                          std::optional<qint64> offset) override
    {
        sharedContentConversations.append(conversationId);
        if (Gate* gate = sharedContentGate)
            co_await gate->pass();
        // The script sees neither category nor offset, so it has to serve every page and category
        // alike.
        if (sharedContent)
            co_return sharedContent(conversationId);
        co_return co_await ChatApiClient::fetchSharedContent(conversationId, pageSize, token, category, offset);
    }
};
