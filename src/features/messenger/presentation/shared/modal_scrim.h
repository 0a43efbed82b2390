#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

// The dimmed window behind a modal dialog: a child of the window that covers it, follows its
// size and goes when the dialog closes. A child, not a window, so it needs no compositor.
class ModalScrim : public QWidget {
    Q_OBJECT
public:
    // Dims `window` until `dialog` has finished or is gone. A dialog may ask for its own shade
    // (property `alphaProperty`, 0-255) and for a press on the shade to close it
    // (`closesProperty`); such a dialog must not block the window (see BarrierDialog).
    static ModalScrim* coverWhileOpen(QWidget* window, QDialog* dialog);
    // Dims the main window and, when `dialog` was opened from another dialog (the contact
    // card, the story viewer), that dialog too, so every press outside it meets its shade.
    static void coverWindowsWhileOpen(QDialog* dialog);
    static constexpr const char* alphaProperty = "modalScrimAlpha";
    static constexpr const char* closesProperty = "modalScrimCloses";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit ModalScrim(QWidget* window);

    int alpha_ = 138;
    QPointer<QDialog> closes_;
};
