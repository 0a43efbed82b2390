#pragma once

#include <QWidget>

// The 1-pixel line between two workspace columns.
class PanelDivider : public QWidget {
    Q_OBJECT
public:
    explicit PanelDivider(bool isDark, QWidget* parent = nullptr);
    void setDark(bool isDark);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool dark_;
};
