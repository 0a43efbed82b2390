#pragma once

#include <QAbstractButton>

class CircularProgressIndicator;
class HoverAnimation;

// The full-width gradient call-to-action: bold white label and a forward arrow, a spinner in
// their place while busy (when it takes no presses), and a small lift under the pointer.
class PrimaryAuthButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PrimaryAuthButton(QWidget* parent = nullptr);

    // The shown text, taken literally (an "&" is shown, never a shortcut).
    void setLabel(const QString& label);
    QString label() const { return label_; }
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int faceHeight = 56;
    // Where the face starts: above it is room for the lift.
    static constexpr int faceTop = 2;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QRectF faceRect() const;

    QString label_;
    bool busy_ = false;
    HoverAnimation* hover_;
    CircularProgressIndicator* spinner_;
};
