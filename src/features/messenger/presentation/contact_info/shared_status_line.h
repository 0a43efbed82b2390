#pragma once

#include <QWidget>

class CircularProgressIndicator;
class ElidedLabel;

// A 42-pixel line of the shared-content views: a spinner and a text while something loads, or
// a muted text alone for an empty list.
class SharedStatusLine : public QWidget {
    Q_OBJECT
public:
    SharedStatusLine(bool loading, const QString& text, bool isDark, QWidget* parent = nullptr);
    QString text() const;
    bool isLoading() const { return loading_; }

    static constexpr int lineHeight = 42;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool loading_;
    bool dark_;
    ElidedLabel* label_;
};
