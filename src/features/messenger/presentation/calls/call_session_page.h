#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

class CallScreenView;
class QLabel;
class ChatCallController;
class RtcEngine;
class ScreenSharePicker;
struct ScreenCaptureSourceInfo;

// The full-window screen of one call: a dialog window lying over the workspace's window (its
// transient: minimised and restored with it) and over every dialog open on it, taking all
// input while it is shown. It owns the call's
// controller: it starts the call when shown, rebuilds its view at every change, closes itself
// 900 ms after the call ended or failed, and disposes the controller when it goes away. A back
// request (Escape, or closing its window) never closes it by itself: it ends the call, which
// then closes the page. Only the program's quit closes it at once.
class CallSessionPage : public QWidget {
    Q_OBJECT
public:
    CallSessionPage(std::unique_ptr<ChatCallController> controller, QWidget* parent);
    ~CallSessionPage() override;

    static constexpr std::chrono::milliseconds closeDelay{900};

    // Once, after the page is shown: the console line, listening, and the call's start.
    void start();
    void requestBack();

    ChatCallController* controller() const { return controller_.get(); }
    CallScreenView* view() const { return view_; }
    ScreenSharePicker* picker() const { return picker_; }
    bool isClosing() const { return closing_; }
    bool hasClosed() const { return closed_; }
    // Finished because it is being destroyed, not because it closed.
    bool isGoingAway() const { return goingAway_; }
    // Once closed, it stays hidden.
    void setVisible(bool visible) override;

Q_SIGNALS:
    // The page closed (or went away without closing); emitted once.
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void handleControllerChanged();
    void handleScreenSharePressed();
    QCoro::Task<void> listSources(int request);
    void attachVideo();
    void startLocalPreview();
    void finish();
    // Reads out the call's phase when it moves on (not the running time).
    void tellPhase();
    // Lies exactly over the window it was opened for.
    void followCover();
    // Hidden while that window is minimised, shown again when it comes back.
    void followCoverState();

    std::unique_ptr<ChatCallController> controller_;
    QPointer<QWidget> cover_;
    // The window that had the input before the call; it gets it back when the call closes.
    QPointer<QWidget> previouslyActive_;
    CallScreenView* view_;
    ScreenSharePicker* picker_;
    // The phase, said in passing; under the view, which draws it.
    QLabel* phaseNotice_;
    RtcEngine* attachedEngine_ = nullptr;
    std::optional<qint64> attachedRemoteUid_;
    int pickerRequest_ = 0;
    bool started_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool goingAway_ = false;
    // Hidden because the workspace's window was minimised; shown again when it is restored.
    bool hiddenWithCover_ = false;
    // The program is quitting: the close that comes next is not a back request.
    bool quitting_ = false;
};
