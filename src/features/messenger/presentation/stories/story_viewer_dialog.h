#pragma once

#include "features/messenger/presentation/stories/story_viewer_dialog_props.h"

#include <QDialog>

class SectionPlaceholder;

// The story viewer of one author's stories. It reports each item it shows as viewed (once
// it is on screen) and closes after the last one.
class StoryViewerDialog : public QDialog {
    Q_OBJECT
public:
    explicit StoryViewerDialog(const StoryViewerDialogProps& props, QWidget* parent = nullptr);

    const StoryViewerDialogProps& props() const { return props_; }
    SectionPlaceholder* placeholder() const { return placeholder_; }

Q_SIGNALS:
    // Not awaited.
    void markViewedRequested(const StoryItem& item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    StoryViewerDialogProps props_;
    SectionPlaceholder* placeholder_;
    bool shown_ = false;
};
