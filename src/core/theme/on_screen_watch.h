#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Whether anyone can see a widget: it is shown and its window is neither minimised nor fully
// covered by other windows. A window out of sight paints nothing,
// so animations follow this and stop ticking rather than wake the process for no one.
class OnScreenWatch : public QObject {
    Q_OBJECT
public:
    explicit OnScreenWatch(QWidget* widget);

    bool isOnScreen() const { return onScreen_; }

Q_SIGNALS:
    void changed(bool onScreen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QWidget* widget_;
    // The top-level widget and its native window, whose state and exposure are followed.
    QPointer<QWidget> top_;
    QPointer<QWindow> handle_;
    bool onScreen_ = false;
};
