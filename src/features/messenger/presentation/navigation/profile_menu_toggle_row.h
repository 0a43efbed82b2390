#pragma once

#include <QWidget>

class QLabel;

// The notification-muting entry of the profile menu: its title with a bold "ON" in green or
// "OFF" in the muted colour at the end. A click triggers the action it belongs to.
class ProfileMenuToggleRow : public QWidget {
    Q_OBJECT
public:
    ProfileMenuToggleRow(const QString& title, bool on, bool isDark, QWidget* parent = nullptr);
    QString stateText() const;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* state_;
    bool dark_;
};
