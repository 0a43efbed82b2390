#pragma once

#include <QLabel>

class QTimer;

// A short message at the bottom of its parent for a few seconds; a newer one replaces it.
class SupportSnackBar : public QLabel {
    Q_OBJECT
public:
    explicit SupportSnackBar(QWidget* parent);

    void showMessage(const QString& message);
    void setDark(bool dark);

    static constexpr int durationMs = 4000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QTimer* timer_;
};
