#pragma once

#include <QWidget>

class MessengerPanelMessage;

// A panel's background with one centred title and subtitle: what a section shows until its
// own view is built.
class SectionPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit SectionPlaceholder(QWidget* parent = nullptr);

    void setMessage(const QString& title, const QString& subtitle, bool isDark);
    MessengerPanelMessage* message() const { return message_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MessengerPanelMessage* message_;
    bool dark_ = false;
    bool shown_ = false;
};
