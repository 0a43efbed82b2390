#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Lays its widgets out on one line when it is at least `threshold` wide, else one below
// the other. The order follows the layout direction.
class AdaptiveRow : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement {
        equal,    // row: equal widths; column: full width
        ends,     // row: first at the start, last at the end; column: natural widths at the start
        centred,  // row and column: natural widths, centred
    };

    explicit AdaptiveRow(Arrangement arrangement, QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    // 0: the natural width of all widgets side by side.
    void setThreshold(int threshold);
    void setSpacing(int across, int down);
    bool isRowAt(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QList<QWidget*> shown() const;
    int naturalWidth() const;
    static int heightOf(QWidget* widget, int width);
    void arrange();

    Arrangement arrangement_;
    QList<QPointer<QWidget>> widgets_;
    int threshold_ = 0;
    int across_ = 12;
    int down_ = 8;
};
