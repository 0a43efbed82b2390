#pragma once

#include "features/messenger/presentation/shell/state/snack_bar_request.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

// The window's one snack bar: an overlay at the bottom centre of the area of the widget it is
// given (the whole widget unless told), as wide as its text. It stands on that widget's
// window, above every overlay there, or on the window of the program now on top of it (a
// dialog, the call window). A new message replaces the one shown; a persistent one stays until
// its action is taken or it is closed, any other goes after its duration.
class SnackBarHost : public QWidget {
    Q_OBJECT
public:
    explicit SnackBarHost(QWidget* window);

    void showMessage(const SnackBarRequest& request);
    void dismiss();
    void setDark(bool isDark);

    bool isShowing() const { return !isHidden(); }
    QString message() const;
    bool isPersistent() const { return persistent_; }
    int remainingMs() const;
    QPushButton* actionButton() const { return action_; }
    QPushButton* secondActionButton() const { return second_; }
    QToolButton* closeButton() const { return close_; }

    // Where a message is on the screen (global coordinates), or an empty rect while it is
    // not in sight.
    using MessageLocator = std::function<QRect(const QString& messageId)>;
    void setMessageLocator(MessageLocator locate) { locateMessage_ = std::move(locate); }

    // The part of the widget a message is about (the conversation column), in the widget's
    // coordinates; an empty rect for the whole widget.
    using AreaLocator = std::function<QRect()>;
    void setAreaLocator(AreaLocator locate) { locateArea_ = std::move(locate); }

    // Bottom centre of `area`, moved up above any of `keepClear` (the fields, the message the
    // snack is about) it would cover.
    static QPoint placement(const QRect& area, QSize snack, const QList<QRect>& keepClear);
    // As wide as its content, within the area less its margins and the most it may take.
    static int barWidth(int contentWidth, int areaWidth);

    // A widget with this property set true is never covered, as a field is not.
    static constexpr const char* keepClearProperty = "snackKeepsClear";
    static constexpr int bottomMargin = 24;
    static constexpr int maxWidth = 560;

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void place();
    // Placed again once the events of the moment are handled: the page under the bar, or
    // its layout, changed.
    void placeSoon();
    // The texts taken from the string tables, in the language now chosen.
    void retranslate();
    void applyTexts();
    // Where on the screen the bar stands at the window's bottom.
    QRect barArea() const;
    // The area the bar is centred in, in the coordinates of the window it stands on.
    QRect areaInWindow() const;
    // The width the bar's content takes on one line.
    int contentWidth() const;
    void applyLook();
    // Another window of the program the member now sees above this one (a dialog, the call
    // window), if any.
    QWidget* windowOnTop() const;
    // On the window, above what was added there since.
    void standOnWindow();
    // The bar goes first, so an action that shows a new message keeps it.
    void runAction(std::function<void()>& action);

    QPointer<QWidget> window_;
    QLabel* text_;
    QPushButton* action_;
    QPushButton* second_;
    QToolButton* close_;
    QTimer* timer_;
    std::function<void()> onAction_;
    std::function<void()> onSecondAction_;
    MessageLocator locateMessage_;
    AreaLocator locateArea_;
    QString messageId_;
    // What the bar says, its actions left out.
    SnackBarRequest texts_;
    bool placePending_ = false;
    bool persistent_ = false;
    bool dark_ = false;
    // The bar shown on a dialog that covers the window, gone with the dialog.
    QPointer<SnackBarHost> overDialog_;
};
