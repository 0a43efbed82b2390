#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A red-tinted box with the reason shared content failed to load and a "Retry" button.
class SharedContentErrorBox : public QWidget {
    Q_OBJECT
public:
    SharedContentErrorBox(const QString& message, bool isDark, QWidget* parent = nullptr);
    QString message() const;
    QPushButton* retryButton() const { return retry_; }

Q_SIGNALS:
    void retryRequested();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool dark_;
    QLabel* message_;
    QPushButton* retry_;
};
