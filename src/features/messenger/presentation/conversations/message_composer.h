#pragma once

#include "features/messenger/presentation/conversations/message_composer_rules.h"

#include <QWidget>

#include <chrono>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class CircularProgressIndicator;

// The input bar under the open conversation: attachments, the text field, emoji, the
// recording time, the microphone and send. It sends nothing itself; what it shows comes from
// the workspace's values, and the field never loses what the member typed: the workspace's
// copy only replaces it when the two differ (a send that went through clears it).
class MessageComposer : public QWidget {
    Q_OBJECT
public:
    struct Values {
        bool isDark = false;
        MessageComposerRules::Inputs inputs;
        QString text;
        std::chrono::seconds recordingDuration{0};
    };

    explicit MessageComposer(QWidget* parent = nullptr);
    void setValues(const Values& values);
    const MessageComposerRules& rules() const { return rules_; }
    QLineEdit* field() const { return field_; }

    static constexpr int barHeight = 54;

Q_SIGNALS:
    void textEdited(const QString& text);
    void sendRequested();
    void pickImageRequested();
    void pickVideoRequested();
    void pickFileRequested();
    void emojiRequested();
    void toggleVoiceRecordingRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void styleButtons();
    // Every text the tables give, again on a change of language.
    void retranslate();

    Values values_;
    MessageComposerRules rules_;
    QString styledLook_;
    QToolButton* attach_;
    QLineEdit* field_;
    QToolButton* emoji_;
    QLabel* elapsed_;
    QToolButton* microphone_;
    QToolButton* send_;
    CircularProgressIndicator* spinner_;
    QList<QAction*> attachActions_;
};
