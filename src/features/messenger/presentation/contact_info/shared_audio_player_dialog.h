#pragma once

#include "features/messenger/presentation/shared/seek_slider.h"
#include "core/chat/chat_shared_item.h"
#include "features/messenger/presentation/shared/rounded_card_dialog.h"

#include <chrono>
#include <memory>

class InlineVoiceNote;
class QLabel;
class QPushButton;
class QSlider;
class QAbstractButton;

// A small modal player for a shared voice note or audio file: play and pause, a position
// slider with the two times, and download and open buttons. It plays by the rules of a voice
// note in a message; its player is made when the dialog starts and released when it goes.
class SharedAudioPlayerDialog : public RoundedCardDialog {
    Q_OBJECT
public:
    SharedAudioPlayerDialog(const ChatSharedItem& item, bool isDark, QWidget* parent);
    ~SharedAudioPlayerDialog() override;

    bool isLoading() const;
    bool isPlaying() const;
    bool isFailed() const;
    std::chrono::milliseconds duration() const;
    std::chrono::milliseconds position() const;
    QAbstractButton* playButton() const { return play_; }
    QSlider* slider() const { return slider_; }
    QString positionText() const;
    QString durationText() const;
    QPushButton* downloadButton() const { return download_; }
    QPushButton* openButton() const { return open_; }
    // The failure line shown in place of the controls, empty while there is none.
    QString failureText() const;

    void togglePlayback();

    static constexpr int inset = 28;
    static constexpr int maxWidth = 460;

protected:
    void showEvent(QShowEvent*) override;

private:
    void refresh();

    ChatSharedItem item_;
    bool hasUrl_;
    InlineVoiceNote* note_;
    QWidget* controls_;
    QLabel* failure_;
    QAbstractButton* play_;
    SeekSlider* slider_;
    QLabel* positionLabel_;
    QLabel* durationLabel_;
    QPushButton* download_;
    QPushButton* open_;
};
