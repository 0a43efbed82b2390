#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class SupportIconBadge;

// Centred: an icon badge, a title, a message and, when given, a button that runs an action.
// The compact form uses a smaller badge and less space.
class SupportEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit SupportEmptyState(bool compact, QWidget* parent = nullptr);

    // An empty action label hides the button.
    void setContent(AppIconGlyph glyph, const QString& title, const QString& message, const QString& actionLabel = {});
    void setDark(bool dark);

    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }
    QPushButton* actionButton() const { return action_; }

Q_SIGNALS:
    void actionTriggered();

private:
    SupportIconBadge* badge_;
    QLabel* title_;
    QLabel* message_;
    QPushButton* action_;
};
