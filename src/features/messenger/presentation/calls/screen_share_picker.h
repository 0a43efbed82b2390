#pragma once

#include <QList>
#include <QWidget>

class QToolButton;

#include "core/rtc/screen_capture_source_info.h"

class CircularProgressIndicator;
class QGridLayout;
class QLabel;
class QScrollArea;

// The sheet at the bottom of the call screen that offers the screens and windows to share: a
// spinner while they are listed, a notice when there are none, else a grid of cards. A press
// outside it, or Escape, dismisses it.
class ScreenSharePicker : public QWidget {
    Q_OBJECT
public:
    explicit ScreenSharePicker(QWidget* parent = nullptr);

    enum class State { pending, empty, sources };
    // Opens the sheet over its parent, waiting for the list.
    void open();
    void showSources(const QList<ScreenCaptureSourceInfo>& sources);
    State state() const { return state_; }
    int cardCount() const;
    QRect sheetGeometry() const;

Q_SIGNALS:
    void sourceChosen(const ScreenCaptureSourceInfo& source);
    void dismissed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setState(State state);
    void relayout();
    void dismiss();

    State state_ = State::pending;
    QWidget* sheet_;
    QToolButton* cancel_ = nullptr;
    CircularProgressIndicator* spinner_;
    QLabel* empty_;
    QWidget* listing_;
    QScrollArea* scroll_;
    QWidget* grid_;
    QGridLayout* gridLayout_;
};
