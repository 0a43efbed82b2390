#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSet>

class QWindow;

// Qt on X11 never learns that a window is fully covered by others: it stays "exposed". The X
// server reports it when asked (visibility change events), so windows that want to stop painting
// while nobody sees them ask for it here. Elsewhere, or under a compositor (which never reports a
// window covered), every window counts as uncovered.
class X11WindowVisibility : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static X11WindowVisibility* instance();

    // Starts following the window's native handle; safe to call again for the same window.
    void follow(QWindow* window);
    bool isCovered(const QWindow* window) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void coveredChanged(quintptr windowId, bool covered);

private:
    X11WindowVisibility();
    void setCovered(quintptr windowId, bool covered);

    QSet<quintptr> followed_;
    QSet<quintptr> covered_;
};
