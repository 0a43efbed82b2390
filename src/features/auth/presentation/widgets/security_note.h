#pragma once

#include <QColor>
#include <QWidget>

// The reassurance line under the forms: a shield icon in the primary colour and a
// semi-bold note, centred on one line (wrapping beside the icon only when it cannot fit).
class SecurityNote : public QWidget {
    Q_OBJECT
public:
    explicit SecurityNote(QWidget* parent = nullptr);
    void setText(const QString& text);
    void setColors(const QColor& icon, const QColor& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static constexpr int iconSize = 18;
    static constexpr int gap = 8;
    qreal textHeight(qreal width, class QTextLayout* layout) const;

    QString text_;
    QColor icon_, textColor_;
};
