#pragma once

#include <QFrame>

class QLabel;
class RemoteImageProvider;
class SupportHtmlText;

// The message that opened a ticket: a title row with the time at its end, the body, and
// the author's name.
class SupportMessageCard : public QFrame {
    Q_OBJECT
public:
    SupportMessageCard(RemoteImageProvider* images, QWidget* parent = nullptr);

    void setContent(const QString& title, const QString& html, const QString& author, const QString& timeLabel);
    void setDark(bool dark);
    SupportHtmlText* body() const { return body_; }
    QLabel* authorLabel() const { return author_; }

private:
    QLabel* icon_;
    QLabel* title_;
    QLabel* time_;
    SupportHtmlText* body_;
    QLabel* author_;
};
