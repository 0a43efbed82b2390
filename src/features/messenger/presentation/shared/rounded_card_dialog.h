#pragma once

#include <QDialog>

// A frameless dialog that is one rounded card: an opaque window in the theme's card colours,
// cut to its corners by a window mask, so it looks the same with or without a compositing
// desktop (translucent windows show black or stale pixels without one).
class RoundedCardDialog : public QDialog {
    Q_OBJECT
public:
    bool isDark() const { return dark_; }

protected:
    RoundedCardDialog(int radius, bool isDark, QWidget* parent);
    void setDark(bool isDark);

    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    int radius_;
    bool dark_;
};
