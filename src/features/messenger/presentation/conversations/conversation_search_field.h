#pragma once

#include <QFrame>
#include <QKeySequence>

class QLabel;
class QLineEdit;

// The list's search box: a search icon, the field and a key cap naming the shortcut that
// focuses it.
class ConversationSearchField : public QFrame {
    Q_OBJECT
public:
    explicit ConversationSearchField(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    void setDark(bool isDark);
    void retranslate();
    // The keyboard in the search, its text chosen, as the shortcut does.
    void takeFocus();
    static QKeySequence focusShortcut();
    static QString keyCapText();
    QLabel* keyCap() const { return keyCap_; }
    // The key cap yields its room where the hint would otherwise be cut: `room` is what the
    // field's text gets with the key cap shown.
    static bool showsKeyCap(int hintWidth, int room);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitKeyCap();

    QLineEdit* edit_;
    QLabel* keyCap_;
    QLabel* icon_;
    bool dark_ = false;
};
