#pragma once

#include "core/chat/chat_social_link.h"

#include <QList>
#include <QWidget>

class SocialLinkButton;

// The profile's link buttons in the order given, wrapped with 9 pixels between buttons and
// between lines.
class SocialLinksRow : public QWidget {
    Q_OBJECT
public:
    SocialLinksRow(const QList<ChatSocialLink>& links, bool isDark, QWidget* parent = nullptr);
    const QList<SocialLinkButton*>& buttons() const { return buttons_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

    static constexpr int gap = 9;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int perLine(int width) const;
    QList<SocialLinkButton*> buttons_;
};
