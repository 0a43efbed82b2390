#pragma once

#include "features/messenger/presentation/shared/rounded_card_dialog.h"
#include "features/messenger/presentation/stories/story_composer_dialog_props.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class MessengerButton;
class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class StoryMediaPreview;

// The story composer: choose a photo or video, add a caption and publish. It closes with
// Accepted only after a publish that completed; a failure (the workspace's refusal too) shows
// its text and keeps the caption and the choice.
class StoryComposerDialog : public RoundedCardDialog {
    Q_OBJECT
public:
    // Asks for one file of the type; an empty text when the member cancels.
    using FilePicker = std::function<QCoro::Task<QString>(QWidget* parent, StoryComposerMediaType type)>;

    explicit StoryComposerDialog(const StoryComposerDialogProps& props, QWidget* parent = nullptr);

    const StoryComposerDialogProps& props() const { return props_; }
    void setFilePicker(FilePicker picker) { picker_ = std::move(picker); }

    const std::optional<StoryComposerMediaSelection>& selection() const { return selection_; }
    const std::optional<QString>& errorText() const { return errorText_; }
    bool isPublishing() const { return publishing_; }

    QCoro::Task<void> pickMedia(StoryComposerMediaType type);
    QCoro::Task<void> publish();

    QPlainTextEdit* captionField() const { return caption_; }
    StoryMediaPreview* preview() const { return preview_; }
    MessengerButton* publishButton() const { return publish_; }
    MessengerButton* cancelButton() const { return cancel_; }
    QAbstractButton* closeButton() const { return close_; }
    QLabel* errorLabel() const { return error_; }

    // The system's file dialog, opened and awaited (never exec()ed).
    static QCoro::Task<QString> pickWithFileDialog(QWidget* parent, StoryComposerMediaType type);
    // The translation key of the line shown when Publish is pressed before a photo or video is chosen.
    static constexpr const char* noSelectionKey = "choose_story_media_first";

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void refresh();

    StoryComposerDialogProps props_;
    FilePicker picker_;
    std::optional<StoryComposerMediaSelection> selection_;
    std::optional<QString> errorText_;
    bool publishing_ = false;
    bool closed_ = false;

    QAbstractButton* close_;
    StoryMediaPreview* preview_;
    QPlainTextEdit* caption_;
    QLabel* error_;
    MessengerButton* cancel_;
    MessengerButton* publish_;
};
