#pragma once

#include <QAbstractButton>

class HoverAnimation;

// One filter of the conversation list: a rounded chip, tinted when selected.
class FilterChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilterChip(QWidget* parent = nullptr);

    void setValues(const QString& label, bool selected, bool isDark);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont labelFont(bool selected) const;

    bool selected_ = false;
    bool dark_ = false;
    HoverAnimation* selection_;
};
