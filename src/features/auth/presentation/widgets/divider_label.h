#pragma once

#include <QColor>
#include <QWidget>

// A line, a bold muted label with 16 of space on each side, and another line.
class DividerLabel : public QWidget {
    Q_OBJECT
public:
    explicit DividerLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    void setColors(const QColor& line, const QColor& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    QColor line_, textColor_;
};
