#pragma once

// What the open conversation's header shows at an inner width (the panel less its two
// 20-pixel insets): narrower headers drop the avatar, the search button and then the pin and
// call buttons, and tighten their gaps.
struct ConversationHeaderLayout {
    bool showsAvatar = true;
    bool showsSearch = true;
    bool showsPinAndCalls = true;
    int avatarSize = 44;
    int gapAfterAvatar = 12;
    int buttonGap = 8;

    static ConversationHeaderLayout forInnerWidth(int width);
    bool operator==(const ConversationHeaderLayout&) const = default;

    static constexpr int height = 70;
    static constexpr int sideInset = 20;
};
