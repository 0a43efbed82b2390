#pragma once

#include <QDialog>

class QGraphicsView;
class QGraphicsPixmapItem;
class QLabel;

// A message's picture over the whole window on a dark veil: fitted at first, then the wheel
// zooms and dragging pans. The open-externally button leaves it open; close or Escape ends it.
class MessageImageViewer : public QDialog {
    Q_OBJECT
public:
    MessageImageViewer(const QString& url, QWidget* window);

    QGraphicsView* view() const { return view_; }
    bool showsFailure() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showImage(const QImage& image);
    void fit();

    QString url_;
    QGraphicsView* view_;
    QGraphicsPixmapItem* item_ = nullptr;
    QLabel* failure_;
    QWidget* buttons_;
    bool zoomed_ = false;
};
