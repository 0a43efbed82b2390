/*
 * Wraps fixed-size buttons into lines by hand. Height and placement both derive from perLine, so
 * the height reported to the parent's layout matches where resizeEvent puts the buttons.
 */
#include "features/messenger/presentation/contact_info/social_links_row.h"

#include "features/messenger/presentation/contact_info/social_link_button.h"

SocialLinksRow::SocialLinksRow(const QList<ChatSocialLink>& links, bool isDark, QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const ChatSocialLink& link : links) buttons_.append(new SocialLinkButton(link, isDark, this));
}

// The last button needs no gap after it, hence the added gap: 300 gives 309 / 49 = 6. A width too
// small for one button still gives 1, which keeps the divisions valid.
int SocialLinksRow::perLine(int width) const {
    return qMax(1, (width + gap) / (SocialLinkButton::side + gap));
}

int SocialLinksRow::heightForWidth(int width) const {
    if (buttons_.isEmpty()) return 0;
    // Rounds up: 7 buttons at 6 per line need 2 lines, 89 pixels high.
    const int lines = (int(buttons_.size()) + perLine(width) - 1) / perLine(width);
    return lines * SocialLinkButton::side + (lines - 1) * gap;
}

void SocialLinksRow::resizeEvent(QResizeEvent*) {
    const int n = perLine(width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int step = SocialLinkButton::side + gap;
    for (int i = 0; i < buttons_.size(); ++i) {
        const int x = (i % n) * step;
        // Right-to-left layouts mirror each line from the right edge.
        buttons_[i]->move(rtl ? width() - x - SocialLinkButton::side : x, (i / n) * step);
    }
}
