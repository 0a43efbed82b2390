#pragma once

#include "features/messenger/presentation/stories/story_composer_media_selection.h"

#include <QCoroTask>
#include <QString>

#include <functional>

// What the story composer is given, in its constructor order.
struct StoryComposerDialogProps {
    bool isDark = false;
    QString userName;
    QString userPicture;
    // Publishes the trimmed caption with the chosen file; awaited: the composer closes with
    // success when it completes and shows the failure's text when it fails.
    std::function<QCoro::Task<void>(QString caption, StoryComposerMediaSelection selection)> onPublish;
};
