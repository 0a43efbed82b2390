/*
 * Picks the header's parts and sizes from fixed width steps: at 500 the 38-pixel avatar and the
 * search show, pin and calls do not.
 */
#include "features/messenger/presentation/conversations/conversation_header_layout.h"

ConversationHeaderLayout ConversationHeaderLayout::forInnerWidth(int width) {
    ConversationHeaderLayout layout;
    layout.showsAvatar = width >= 430;
    layout.showsSearch = width >= 480;
    layout.showsPinAndCalls = width >= 560;
    layout.avatarSize = width < 560 ? 38 : 44;
    layout.gapAfterAvatar = width < 560 ? 9 : 12;
    layout.buttonGap = width < 620 ? 6 : 8;
    return layout;
}
