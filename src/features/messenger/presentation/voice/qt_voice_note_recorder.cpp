/*
 * Records one voice note at a time: start() builds session, input and recorder and waits until
 * recording really runs, stop() waits for the file to be finished, and cancel() ends without
 * waiting. The three Qt objects are made together and dropped together by release(). Because
 * start() and stop() suspend, another call may destroy the recorder meanwhile, so both look at it
 * again after each wait.
 */
#include "features/messenger/presentation/voice/qt_voice_note_recorder.h"

#include "translations/app_translations.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCoroSignal>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

// Limits each single wait for a state change, not the whole start or stop.
constexpr auto stateTimeout = std::chrono::seconds(5);

std::runtime_error failure(const QString& text) { return std::runtime_error(text.toStdString()); }

}  // namespace

QtVoiceNoteRecorder::QtVoiceNoteRecorder(QObject* parent)
    : QObject(parent)
{
}

QtVoiceNoteRecorder::~QtVoiceNoteRecorder() { release(); }

QCoro::Task<bool> QtVoiceNoteRecorder::hasPermission()
{
    // Desktop Linux has no per-application microphone permission: an input is what counts.
    co_return !QMediaDevices::audioInputs().isEmpty();
}

QList<WorkspaceDevice> QtVoiceNoteRecorder::inputDevices()
{
    QList<WorkspaceDevice> devices;
    // start() turns ids into text the same way, so an id from this list can be passed back to it.
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        devices.append({QString::fromUtf8(device.id()), device.description()});
    return devices;
}

// The arguments are taken by value so that they live in the coroutine's own frame.
QCoro::Task<void> QtVoiceNoteRecorder::start(VoiceNoteFormat format, std::optional<QString> deviceId, QString path)
{
    // Drops an earlier recording; a start() or stop() still waiting on it then finds its recorder
    // gone.
    release();
    QAudioDevice device = QMediaDevices::defaultAudioInput();
    // An id that matches no present input, such as an unplugged microphone, leaves the default
    // device chosen.
    if (deviceId)
        for (const QAudioDevice& candidate : QMediaDevices::audioInputs())
            if (QString::fromUtf8(candidate.id()) == *deviceId)
                device = candidate;
    if (device.isNull())
        throw failure(AppTranslations::text(QStringLiteral("no_microphone_available")));

    session_ = std::make_unique<QMediaCaptureSession>();
    input_ = std::make_unique<QAudioInput>(device);
    recorder_ = std::make_unique<QMediaRecorder>();
    session_->setAudioInput(input_.get());
    session_->setRecorder(recorder_.get());
    QMediaFormat mediaFormat(QMediaFormat::MPEG4);
    mediaFormat.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    recorder_->setMediaFormat(mediaFormat);
    recorder_->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    recorder_->setAudioBitRate(format.bitRate);
    recorder_->setAudioSampleRate(format.sampleRate);
    recorder_->setAudioChannelCount(format.channels);
    recorder_->setOutputLocation(QUrl::fromLocalFile(path));
    path_ = path;

    // Becomes null when release() destroys the recorder during a wait.
    QPointer<QMediaRecorder> recorder = recorder_.get();
    // Shared with the handler, which stays connected to the recorder after this coroutine has
    // ended. Connecting before record() also catches an error raised at once.
    auto error = std::make_shared<QString>();
    connect(recorder, &QMediaRecorder::errorOccurred, this,
            [error](QMediaRecorder::Error, const QString& text) { *error = text.isEmpty() ? AppTranslations::text(QStringLiteral("recording_failed")) : text; });
    recorder->record();
    while (recorder && error->isEmpty() && recorder->recorderState() != QMediaRecorder::RecordingState) {
        const auto changed = co_await qCoro(recorder.data(), &QMediaRecorder::recorderStateChanged, stateTimeout);
        // A timeout must not overwrite an error the recorder has already reported.
        if (!changed && error->isEmpty())
            *error = AppTranslations::text(QStringLiteral("microphone_did_not_start"));
    }
    // Tested before the error, without calling release(): the members may by now belong to a newer
    // recording.
    if (!recorder)
        throw failure(QStringLiteral("The recorder was released."));
    if (!error->isEmpty()) {
        release();
        throw failure(*error);
    }
}

QCoro::Task<std::optional<QString>> QtVoiceNoteRecorder::stop()
{
    QPointer<QMediaRecorder> recorder = recorder_.get();
    if (!recorder)
        co_return std::nullopt;
    recorder->stop();
    // Stopping may finish later, as the file is still being completed; after a timeout the result
    // is taken as it stands.
    while (recorder && recorder->recorderState() != QMediaRecorder::StoppedState)
        if (!co_await qCoro(recorder.data(), &QMediaRecorder::recorderStateChanged, stateTimeout))
            break;
    if (!recorder)
        co_return std::nullopt;
    // Must be read before release() destroys the recorder; the requested path serves when no local
    // location is reported.
    QString written = recorder->actualLocation().toLocalFile();
    if (written.isEmpty())
        written = path_;
    release();
    // Nothing encoded is an empty recording; a file that has gone is the caller's to report.
    const QFileInfo file(written);
    if (file.exists() && file.size() == 0)
        co_return std::nullopt;
    co_return written;
}

QString QtVoiceNoteRecorder::recordingFile() const
{
    return recorder_ ? recorder_->actualLocation().toLocalFile() : QString();
}

qint64 QtVoiceNoteRecorder::recordedMs() const { return recorder_ ? recorder_->duration() : 0; }

void QtVoiceNoteRecorder::cancel()
{
    if (recorder_)
        recorder_->stop();
    release();
}

void QtVoiceNoteRecorder::release()
{
    // Detaches both parts before they are destroyed, so the session never points at a dead object.
    // With nothing held this does nothing, so repeated calls are fine.
    if (session_) {
        session_->setRecorder(nullptr);
        session_->setAudioInput(nullptr);
    }
    recorder_.reset();
    input_.reset();
    session_.reset();
}
