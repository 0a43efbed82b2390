#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class MediaPlayer;
class QTimer;

// The voice note of one message row while the row is on screen: its player, opened at once,
// and what the row shows of it. Opening, then paused or playing, then finished (the next
// play starts over); a note that cannot be opened turns into its attachment card for good,
// while one that breaks off after it opened stays the player and opens again on the next play.
class InlineVoiceNote : public QObject {
    Q_OBJECT
public:
    explicit InlineVoiceNote(const QString& url, QObject* parent = nullptr);
    ~InlineVoiceNote() override;

    const QString& url() const { return url_; }
    bool isLoading() const { return loading_; }
    bool isPlaying() const { return playing_; }
    bool hasError() const { return error_; }
    std::chrono::milliseconds duration() const { return duration_; }
    std::chrono::milliseconds position() const { return position_; }

    // The play button: a failed note opens externally; playing pauses; a finished one starts
    // again from the beginning. Does nothing while opening.
    void togglePlayback();
    // A play asked for while it opens (from the keyboard or a reader): it starts once open.
    void playWhenOpened();
    // The seek bar works in milliseconds: at most the length (1 before it is known), and
    // disabled until the length is known.
    int seekMaximum() const;
    int seekValue() const;
    bool isSeekEnabled() const { return duration_.count() > 0; }
    void seekTo(double milliseconds);
    // The elapsed position, as the row shows it; before the first play the length when known,
    // else "00:00".
    QString timeText() const;
    void openExternally() const;
    // How long past its end a note the player has gone quiet about still counts as playing.
    static constexpr std::chrono::milliseconds quietEndGrace{1500};

Q_SIGNALS:
    void changed();

private:
    void onStateChanged();
    // The position as the player reports it, or on the clock since its last report.
    void follow();
    void finishQuietly();

    QString url_;
    std::unique_ptr<MediaPlayer> player_;
    QTimer* ticker_ = nullptr;
    std::chrono::milliseconds duration_{0};
    std::chrono::milliseconds position_{0};
    bool loading_ = true;
    bool playing_ = false;
    bool error_ = false;
    bool started_ = false;
    bool playWhenOpened_ = false;
    bool opened_ = false;
    bool reopen_ = false;
    std::chrono::milliseconds reported_{0};
    std::chrono::milliseconds since_{0};
    QElapsedTimer clock_;
};
