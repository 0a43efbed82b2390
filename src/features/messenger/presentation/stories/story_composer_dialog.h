#pragma once

#include "features/messenger/presentation/stories/story_composer_dialog_props.h"

#include <QDialog>

class SectionPlaceholder;

// The story composer: choose a photo or video, add a caption and publish.
class StoryComposerDialog : public QDialog {
    Q_OBJECT
public:
    explicit StoryComposerDialog(const StoryComposerDialogProps& props, QWidget* parent = nullptr);

    const StoryComposerDialogProps& props() const { return props_; }
    SectionPlaceholder* placeholder() const { return placeholder_; }

private:
    StoryComposerDialogProps props_;
    SectionPlaceholder* placeholder_;
};
