#pragma once

#include <QWidget>

class QLabel;

// The notification-muting entry of the profile menu: its title with a bold "ON" in green or
// "OFF" in the muted colour at the end. A click triggers the action it belongs to.
class ProfileMenuToggleRow : public QWidget {
    Q_OBJECT
public:
    // Where the profile menu's other entries start their words, from the row's start side (its
    // style sheet pads the two sides apart).
    static int textInset(Qt::LayoutDirection direction) { return direction == Qt::RightToLeft ? 44 : 30; }
    ProfileMenuToggleRow(const QString& title, bool on, bool isDark, QWidget* parent = nullptr,
                         Qt::LayoutDirection direction = Qt::LeftToRight);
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
