#pragma once

#include <QString>

enum class StoryComposerMediaType { image, video };

// The photo or video chosen in the story composer.
struct StoryComposerMediaSelection {
    QString path;
    StoryComposerMediaType type = StoryComposerMediaType::image;
    bool operator==(const StoryComposerMediaSelection&) const = default;
};
