#pragma once

#include <QWidget>

class QLabel;

// The centred title and muted subtitle that panels show for their empty and error states,
// at most 420 pixels wide.
class MessengerPanelMessage : public QWidget {
    Q_OBJECT
public:
    MessengerPanelMessage(const QString& title, const QString& subtitle, bool isDark, QWidget* parent = nullptr);

    void setValues(const QString& title, const QString& subtitle, bool isDark);
    QString title() const;
    QString subtitle() const;

    static constexpr int maxWidth = 420;

private:
    QLabel* title_;
    QLabel* subtitle_;
    bool dark_ = false;
    bool styled_ = false;
};
