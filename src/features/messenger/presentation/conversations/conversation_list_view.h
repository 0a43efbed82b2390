#pragma once

#include <QListView>
#include <QPersistentModelIndex>

// The row list: fixed-height rows laid out on demand, smooth pixel scrolling, and one signal
// for a row chosen by click, Enter or Space.
class ConversationListView : public QListView {
    Q_OBJECT
public:
    explicit ConversationListView(QWidget* parent = nullptr);

    void setDark(bool isDark);
    // Pixels of content below the visible part.
    int extentAfterViewport() const;
    void setModel(QAbstractItemModel* model) override;

Q_SIGNALS:
    void rowChosen(int row);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The row the member last moved the keyboard to, until the rows change under it.
    QPersistentModelIndex memberRow_;
    QList<QMetaObject::Connection> rowHooks_;
};
