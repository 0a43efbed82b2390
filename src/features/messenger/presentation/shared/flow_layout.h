/*
 * A Qt layout whose height depends on its width: Qt offers a width, and the wrapped rows decide
 * the height.
 */
#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows that wrap when the width runs out, in the layout direction.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    // Without true here Qt would not consult heightForWidth, so extra wrapped rows would get no
    // added height.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    // Under QLayout's contract the layout owns these items until takeAt hands one to its caller.
    QList<QLayoutItem*> items_;
    int horizontal_;
    int vertical_;
};
