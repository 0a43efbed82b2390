#pragma once

#include "core/chat/chat_social_link.h"

#include <QAbstractButton>

class QTimer;

// A 40-pixel rounded square with the platform's icon in its colour; the label shows as a
// tooltip after 450 ms of hovering. A tap opens the link (web and mail addresses only).
class SocialLinkButton : public QAbstractButton {
    Q_OBJECT
public:
    SocialLinkButton(const ChatSocialLink& link, bool isDark, QWidget* parent = nullptr);
    const ChatSocialLink& link() const { return link_; }
    QString platformKey() const { return key_; }
    QSize sizeHint() const override { return {side, side}; }

    static constexpr int side = 40;
    static constexpr int tooltipDelayMs = 450;
    // The platform's picture drawn in `color`.
    static QPixmap platformPixmap(const QString& key, int size, const QColor& color, qreal ratio);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    ChatSocialLink link_;
    QString key_;
    bool dark_;
    QTimer* hover_;
};
