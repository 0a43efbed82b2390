#pragma once

#include "features/messenger/presentation/shared/keyboard_return.h"

#include <QFrame>

class CircularProgressIndicator;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QStackedWidget;
class RemoteImageProvider;
class SupportCenterState;
class SupportEmptyState;
class SupportTicketView;

// The right (or lower) pane: a spinner while the ticket loads, its error with Retry, the
// select-a-ticket message, or the ticket itself; a change of content cross-fades.
class SupportTicketPane : public QFrame {
    Q_OBJECT
public:
    enum class Content { loading, error, nothingSelected, ticket };

    SupportTicketPane(RemoteImageProvider* images, QWidget* parent = nullptr);

    void showState(const SupportCenterState& state);
    void setDark(bool dark);
    // Its body scrolls: stacked under the list it takes the height the page gives it
    // rather than the height its wrapped texts would like.
    bool hasHeightForWidth() const override { return false; }

    // The content the state calls for, in the order the pane checks it.
    static Content contentFor(const SupportCenterState& state);
    Content content() const { return content_; }
    SupportTicketView* ticketView() const { return view_; }
    SupportEmptyState* errorState() const { return error_; }
    SupportEmptyState* emptyState() const { return empty_; }

Q_SIGNALS:
    void retryRequested();

private:
    void present(const SupportCenterState& state);
    void fadeTo(Content content);

    Content content_ = Content::nothingSelected;
    QStackedWidget* stack_;
    CircularProgressIndicator* spinner_;
    SupportEmptyState* error_;
    SupportEmptyState* empty_;
    SupportTicketView* view_;
    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation* fade_;
    KeyboardReturn keyboard_;
};
