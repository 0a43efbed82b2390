#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

// The dimmed window behind a modal dialog: a child of the window that covers it, follows its
// size and goes when the dialog closes. A child, not a window, so it needs no compositor.
class ModalScrim : public QWidget {
    Q_OBJECT
public:
    // Dims `window` until `dialog` has finished or is gone.
    static ModalScrim* coverWhileOpen(QWidget* window, QDialog* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    explicit ModalScrim(QWidget* window);
};
