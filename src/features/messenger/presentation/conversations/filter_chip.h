#pragma once

#include <QAbstractButton>

class HoverAnimation;

// One filter of the conversation list: a rounded chip, tinted when selected.
class FilterChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilterChip(QWidget* parent = nullptr);

    void setValues(const QString& label, bool selected, bool isDark);
    // Room on each side of the label; the bar narrows it so that every chip fits.
    void setPadding(int padding);
    int labelWidth() const;
    static constexpr int fullPadding = 16;
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont labelFont(bool selected) const;

    bool selected_ = false;
    int padding_ = fullPadding;
    bool dark_ = false;
    HoverAnimation* selection_;
};
