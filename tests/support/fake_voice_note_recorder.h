#pragma once

#include <QFile>

#include <stdexcept>

#include "features/messenger/presentation/voice/voice_note_recorder.h"
#include "support/workspace_fakes.h"

// Records nothing: writes a small file at start and answers it at stop.
class FakeVoiceNoteRecorder : public VoiceNoteRecorder {
public:
    QCoro::Task<bool> hasPermission() override { co_return allowed; }
    QList<WorkspaceDevice> inputDevices() override { return devices; }
    QCoro::Task<void> start(VoiceNoteFormat, std::optional<QString> deviceId, QString path) override
    {
        startedWith = deviceId;
        startedPath = path;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write");
        file.write(QByteArray(2048, 'a'));
        running = true;
        co_return;
    }
    ~FakeVoiceNoteRecorder() override
    {
        if (alive)
            *alive = false;
    }
    QCoro::Task<std::optional<QString>> stop() override
    {
        if (Gate* gate = stopGate)
            co_await gate->pass();
        running = false;
        if (stops)
            ++*stops;
        // As a real recorder closes its file on the stop.
        QFile file(startedPath);
        if (file.open(QIODevice::Append))
            file.write("finished");
        co_return answer ? *answer : std::optional<QString>(startedPath);
    }
    void cancel() override
    {
        running = false;
        ++cancels;
    }

    std::optional<qint64> capturedMs() const override { return captured; }

    bool allowed = true;
    // What it says it has captured; none: it cannot tell.
    std::optional<qint64> captured;
    QList<WorkspaceDevice> devices{{QStringLiteral("mic-a"), QStringLiteral("A")}};
    std::optional<std::optional<QString>> answer;
    std::optional<QString> startedWith;
    QString startedPath;
    bool running = false;
    int cancels = 0;
    // Kept outside: a recorder finishing after its session is gone is out of the test's reach.
    int* stops = nullptr;
    bool* alive = nullptr;
    Gate* stopGate = nullptr;
};
