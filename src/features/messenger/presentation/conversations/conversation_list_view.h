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
    // The focused row is ringed only while the member works the list with the keyboard.
    bool showsKeyboardRing() const { return keyboardRing_; }

Q_SIGNALS:
    void rowChosen(int row);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The row the member last moved the keyboard to, until the rows change under it.
    QPersistentModelIndex memberRow_;
    QList<QMetaObject::Connection> rowHooks_;
    bool keyboardRing_ = false;
};
