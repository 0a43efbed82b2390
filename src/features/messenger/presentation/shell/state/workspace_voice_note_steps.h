#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

#include "features/messenger/presentation/shell/state/workspace_step_group.h"

class VoiceNoteRecorder;
class WorkspaceTimer;

// Recording a voice note with the microphone button and sending it to the open conversation.
// Recordings go into a private directory under the system's temporary one. From the stop on the
// note travels with the drafts like a picked file: its file goes once it is sent or discarded.
// A recording under way when its session ends (a sign-out, a switch of account) is finished
// and kept with the drafts of its account and conversation, to be offered there again.
class WorkspaceVoiceNoteSteps : public WorkspaceStepGroup {
public:
    explicit WorkspaceVoiceNoteSteps(WorkspaceState& state);
    ~WorkspaceVoiceNoteSteps() override;

    // Starts a recording, or stops and sends the running one.
    QCoro::Task<void> toggleVoiceRecording();
    QCoro::Task<void> stopAndSendVoiceRecording();

    // Tests hand in a fake; without one the Qt Multimedia recorder is made on first use.
    void setRecorder(std::unique_ptr<VoiceNoteRecorder> recorder);
    void setTemporaryDirectory(QString path) { temporaryDirectory_ = std::move(path); }
    // The short message's "Open Settings" action.
    void setOpenMicrophoneSettings(std::function<void()> open) { openSettings_ = std::move(open); }

    // "<dir>/voice_note_<ms>.m4a" in a directory only this user can enter; throws on failure.
    static QString recordingPath(const QString& temporaryDirectory, qint64 msecsSinceEpoch);
    bool isStarting() const { return starting_; }
    const QString& currentFile() const { return file_; }

    // How often a recorder that can tell is asked what it has captured.
    static constexpr std::chrono::milliseconds capturePollInterval{200};

private:
    VoiceNoteRecorder& recorder();
    void discardRecording();
    void keepRecording();
    void stopTicker();

    std::unique_ptr<VoiceNoteRecorder> recorder_;
    std::unique_ptr<WorkspaceTimer> ticker_;
    std::function<void()> openSettings_;
    QString temporaryDirectory_;
    QString file_;  // the file being recorded, until it is sent or discarded
    bool starting_ = false;
    bool stopping_ = false;
    bool recorderRunning_ = false;
};
