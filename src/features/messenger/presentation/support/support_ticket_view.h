/*
 * Declares a ticket widget that is given the whole support state through showState() and answers
 * only with signals: the reply text as it changes, a request to send, and a chosen status value.
 * It sends nothing itself, so whoever listens must act on the signals and hand the new state back.
 * The accessors expose the child widgets directly.
 */
#pragma once

#include "core/support/support_ticket_details.h"

#include <QWidget>

class CircularProgressIndicator;
class ElidedLabel;
class QComboBox;
class QGraphicsOpacityEffect;
class QLabel;
class QPlainTextEdit;
class QPropertyAnimation;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class RemoteImageProvider;
class SupportCenterState;
class SupportIconBadge;
class SupportInlineEmpty;
class SupportMessageCard;
class SupportPill;

// One open ticket: its header with the status control (where the viewer may change it),
// the message that opened it, the replies, and the reply composer (where replies are allowed).
class SupportTicketView : public QWidget {
    Q_OBJECT
public:
    SupportTicketView(RemoteImageProvider* images, QWidget* parent = nullptr);

    void showState(const SupportCenterState& state);
    void setDark(bool dark);

    static constexpr int statusControlMaxWidth = 178;

    QComboBox* statusControl() const { return status_; }
    QPlainTextEdit* replyField() const { return reply_; }
    QToolButton* sendButton() const { return send_; }
    QWidget* composer() const { return composer_; }
    SupportMessageCard* messageCard() const { return card_; }
    SupportPill* repliesCount() const { return count_; }
    SupportInlineEmpty* noReplies() const { return noReplies_; }
    QWidget* repliesBox() const { return replies_; }
    // Defined out of line, unlike the other accessors: ElidedLabel is only forward-declared here,
    // so the compiler cannot yet convert its pointer to a QLabel pointer.
    QLabel* subjectLabel() const;

Q_SIGNALS:
    void replyTextChanged(const QString& text);
    void sendRequested();
    void statusChosen(const QString& value);

private:
    void rebuildBody(const SupportTicketDetails& details);
    void showHeader(const SupportCenterState& state);
    void fitReplyField();
    void setSending(bool sending);

    RemoteImageProvider* images_;
    bool dark_ = false;
    quint64 shownRevision_ = 0;
    // Empty until details are stored. Held by value, which is why the details header is included
    // in full while the widgets need only forward declarations.
    std::optional<SupportTicketDetails> shown_;
    // From here on the widget pointers have no initialiser, so the constructor must set each one
    // before an accessor or showState() can read it.
    SupportIconBadge* badge_;
    ElidedLabel* subject_;
    QLabel* number_;
    SupportPill* statusPill_;
    SupportPill* agentPill_;
    QComboBox* status_;
    // The entries the status list holds, refilled only when they change (an open list stays).
    QStringList statusEntries_;
    CircularProgressIndicator* statusSpinner_;
    QGraphicsOpacityEffect* spinnerOpacity_;
    QPropertyAnimation* spinnerFade_;
    bool spinnerShown_ = false;
    QScrollArea* scroll_;
    SupportMessageCard* card_;
    QLabel* repliesIcon_;
    QLabel* repliesTitle_;
    SupportPill* count_;
    QWidget* replies_;
    QVBoxLayout* repliesLayout_;
    SupportInlineEmpty* noReplies_;
    QWidget* composer_;
    QWidget* noReplyNote_;
    SupportInlineEmpty* noReplyText_;
    QPlainTextEdit* reply_;
    QToolButton* send_;
    CircularProgressIndicator* sendSpinner_;
};
