#pragma once

#include <QObject>

#include <memory>

#include "features/messenger/presentation/voice/voice_note_recorder.h"

class QAudioInput;
class QMediaCaptureSession;
class QMediaRecorder;

// Voice notes through Qt Multimedia: a capture session with an audio input and a recorder
// writing MPEG-4 with AAC. The input is made for each recording and released after it, so the
// microphone is held only while recording.
class QtVoiceNoteRecorder : public QObject, public VoiceNoteRecorder {
    Q_OBJECT
public:
    explicit QtVoiceNoteRecorder(QObject* parent = nullptr);
    ~QtVoiceNoteRecorder() override;

    QCoro::Task<bool> hasPermission() override;
    QList<WorkspaceDevice> inputDevices() override;
    QCoro::Task<void> start(VoiceNoteFormat format, std::optional<QString> deviceId, QString path) override;
    QCoro::Task<std::optional<QString>> stop() override;
    void cancel() override;
    QString recordingFile() const override;
    std::optional<qint64> capturedMs() const override { return recordedMs(); }
    // What has been encoded of the running recording.
    qint64 recordedMs() const;

private:
    void release();

    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QAudioInput> input_;
    std::unique_ptr<QMediaRecorder> recorder_;
    QString path_;
};
