#pragma once

#include <QWidget>

// An empty page with one small spinner in its centre.
class AppLoadingView : public QWidget {
    Q_OBJECT
public:
    explicit AppLoadingView(QWidget* parent = nullptr);
};
