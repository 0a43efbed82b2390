#pragma once

#include <QScrollArea>

// A frameless scroll area that lets the panel behind it show through (a plain one fills
// itself and its content with the window colour).
class TransparentScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit TransparentScrollArea(Qt::Orientation orientation, QWidget* parent = nullptr);
    void setContent(QWidget* content);
    // Thin scroll bar handles in the muted colour.
    static QString scrollBarStyle(bool isDark);
};
