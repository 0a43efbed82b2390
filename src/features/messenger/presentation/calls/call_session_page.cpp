#include "features/messenger/presentation/calls/call_session_page.h"

#include "translations/app_translations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <utility>

#include "core/chat/chat_call_controller.h"
#include "core/diagnostic_console.h"
#include "core/rtc/rtc_engine.h"
#include "core/theme/accessible_role.h"
#include "core/theme/spoken_notice.h"
#include "features/messenger/presentation/calls/call_screen_props.h"
#include "features/messenger/presentation/calls/call_screen_view.h"
#include "features/messenger/presentation/calls/call_screen_rules.h"
#include "features/messenger/presentation/calls/screen_share_picker.h"

namespace {

// The screen is one element over the window for a screen reader: who, and the call's phase.
void describeCall(QWidget* page, const CallScreenProps& props)
{
    const QString who = props.displayName.trimmed();
    page->setAccessibleName(who.isEmpty() ? AppTranslations::text(QStringLiteral("call")) : AppTranslations::text(QStringLiteral("call_with"), {{QStringLiteral("name"), who}}));
    page->setAccessibleDescription(CallScreenRules::statusLine(props));
}

} // namespace

CallSessionPage::CallSessionPage(std::unique_ptr<ChatCallController> controller, QWidget* parent)
    // A dialog over the workspace's window, so the window manager keeps the two together:
    // minimised, restored and stacked as one, never a window of its own in the taskbar.
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , controller_(std::move(controller))
    , view_(new CallScreenView(this))
    , picker_(new ScreenSharePicker(this))
    , phaseNotice_(new QLabel(this))
{
    setObjectName(QStringLiteral("callSessionPage"));
    AccessibleRole::set(this, QAccessible::Dialog);
    setWindowTitle(AppTranslations::text(QStringLiteral("call")));
    setAttribute(Qt::WA_StyledBackground);
    // It holds the keyboard while none of its buttons does, but is no stop of its own for Tab.
    setFocusPolicy(Qt::ClickFocus);
    // Modal to the whole program: the dialogs open over the workspace (themselves window-modal)
    // stay where they are, with what they hold, but the call takes every input until it closes.
    setWindowModality(Qt::ApplicationModal);
    previouslyActive_ = QApplication::activeWindow();
    // To tell the program's quit, which closes every window first, from a back request.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    cover_ = parent ? parent->window() : nullptr;
    if (cover_) {
        cover_->installEventFilter(this);
        followCover();
    }
    view_->setGeometry(rect());
    view_->setProps(CallScreenProps::from(*controller_));
    describeCall(this, view_->props());
    phaseNotice_->setObjectName(QStringLiteral("callPhaseNotice"));
    phaseNotice_->setTextFormat(Qt::PlainText);
    phaseNotice_->setGeometry(0, 0, 1, 1);
    phaseNotice_->lower();
    SpokenNotice::mark(phaseNotice_);

    ChatCallController* call = controller_.get();
    connect(view_, &CallScreenView::answerPressed, this, [call] { call->answer(); });
    connect(view_, &CallScreenView::declinePressed, this, [call] { call->decline(); });
    connect(view_, &CallScreenView::endPressed, this, [call] { call->end(); });
    connect(view_, &CallScreenView::microphonePressed, this, [call] { call->toggleLocalAudioMuted(); });
    connect(view_, &CallScreenView::cameraPressed, this, [call] { call->toggleLocalVideoMuted(); });
    connect(view_, &CallScreenView::switchCameraPressed, this, [call] { call->switchCamera(); });
    connect(view_, &CallScreenView::sharePressed, this, &CallSessionPage::handleScreenSharePressed);
    connect(view_, &CallScreenView::localViewShown, this, &CallSessionPage::startLocalPreview);
    connect(picker_, &ScreenSharePicker::sourceChosen, this, [this](const ScreenCaptureSourceInfo& source) {
        if (isVisible() && !closed_)
            controller_->startScreenShare(source);
    });
}

CallSessionPage::~CallSessionPage()
{
    disconnect(controller_.get(), nullptr, this, nullptr);
    controller_->dispose();
    if (!closed_) {
        closed_ = true;
        goingAway_ = true;
        Q_EMIT finished();
    }
}

void CallSessionPage::start()
{
    if (started_)
        return;
    started_ = true;
    const ChatCallSessionSeed& seed = controller_->seed();
    DiagnosticConsole::writeLine(
        QStringLiteral("[CALL][UI] CallSessionPage init: callId=%1, direction=%2, displayName=\"%3\", remotePicture=\"%4\"")
            .arg(seed.callId(), enumName(seed.direction()), seed.displayName(), seed.remotePicture()));
    connect(controller_.get(), &ChatCallController::changed, this, &CallSessionPage::handleControllerChanged);
    setFocus();
    tellPhase();
    controller_->initialize();
}

void CallSessionPage::tellPhase()
{
    const CallScreenProps& props = view_->props();
    // A live call is said once, as connected; its running time is on the screen.
    const QString phase = props.phase == ChatCallPhase::active && !CallScreenRules::showsError(props)
        ? AppTranslations::text(QStringLiteral("call_connected"))
        : CallScreenRules::statusLine(props);
    if (phase.isEmpty() || phase == phaseNotice_->text())
        return;
    phaseNotice_->setText(phase);
    SpokenNotice::say(phaseNotice_);
}

void CallSessionPage::handleControllerChanged()
{
    if (closed_)
        return;
    view_->setProps(CallScreenProps::from(*controller_));
    describeCall(this, view_->props());
    if (started_)
        tellPhase();
    attachVideo();
    if (closing_ || !controller_->mayCloseScreen())
        return;
    closing_ = true;
    picker_->hide();
    QTimer::singleShot(closeDelay, this, &CallSessionPage::finish);
}

void CallSessionPage::finish()
{
    if (closed_)
        return;
    closed_ = true;
    hide();
    if (previouslyActive_ && previouslyActive_->isVisible())
        previouslyActive_->activateWindow();
    Q_EMIT finished();
}

void CallSessionPage::attachVideo()
{
    RtcEngine* engine = controller_->engine();
    if (!engine) {
        attachedEngine_ = nullptr;
        return;
    }
    const std::optional<qint64> remote = controller_->remoteUid();
    if (engine != attachedEngine_) {
        attachedEngine_ = engine;
        attachedRemoteUid_.reset();
        engine->setupLocalVideo(view_->localVideoSink());
    }
    if (remote && remote != attachedRemoteUid_) {
        attachedRemoteUid_ = remote;
        engine->setupRemoteVideo(*remote, controller_->seed().channelName(), view_->remoteVideoSink());
    }
}

void CallSessionPage::startLocalPreview()
{
    RtcEngine* engine = controller_->engine();
    if (engine && controller_->seed().isVideoCall() && !controller_->isScreenSharing())
        engine->startPreview(Rtc::VideoSourceType::videoSourceCameraPrimary);
}

void CallSessionPage::handleScreenSharePressed()
{
    if (controller_->screenShareBusy())
        return;
    if (controller_->isScreenSharing()) {
        controller_->stopScreenShare();
        return;
    }
    picker_->open();
    listSources(++pickerRequest_);
}

QCoro::Task<void> CallSessionPage::listSources(int request)
{
    const QPointer<CallSessionPage> self(this);
    QList<ScreenCaptureSourceInfo> sources;
    try {
        sources = co_await controller_->listScreenShareSources();
    } catch (...) {
        // A failed listing shows the sheet's empty notice.
    }
    if (self && request == pickerRequest_ && picker_->isVisible())
        picker_->showSources(sources);
}

void CallSessionPage::requestBack()
{
    if (picker_->isVisible()) {
        picker_->hide();
        return;
    }
    controller_->end();
}

void CallSessionPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        requestBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CallSessionPage::followCover()
{
    if (!cover_)
        return;
    setGeometry(QRect(cover_->mapToGlobal(QPoint(0, 0)), cover_->size()));
    view_->setGeometry(rect());
}

bool CallSessionPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
        quitting_ = true;
    if (watched == cover_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        followCover();
    if (watched == cover_ && event->type() == QEvent::WindowStateChange)
        followCoverState();
    return QWidget::eventFilter(watched, event);
}

// Closing the call's window is a back request: the window stays until the call has ended.
// The program's quit closes it for good: the workspace tells the server as the program goes,
// and should the quit not go ahead after all, the call ends here.
void CallSessionPage::closeEvent(QCloseEvent* event)
{
    if (std::exchange(quitting_, false)) {
        event->accept();
        QTimer::singleShot(0, this, [this] {
            if (!closed_)
                controller_->end();
        });
        return;
    }
    event->ignore();
    if (!closed_ && !closing_)
        requestBack();
}

// The call goes where the workspace's window goes: away with it when it is minimised, back
// with it when it is restored. Hidden, not minimised: a modal window left minimised on its
// own would leave a workspace that takes no input.
void CallSessionPage::followCoverState()
{
    if (!cover_ || closed_)
        return;
    if (cover_->isMinimized()) {
        if (isVisible()) {
            hiddenWithCover_ = true;
            hide();
        }
    } else if (std::exchange(hiddenWithCover_, false)) {
        // The window manager minimised it along with the workspace's window; shown so, it would
        // ask to start minimised, and the window manager takes its whole group down again.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    }
}

void CallSessionPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Minimised by itself (a window manager's shortcut): the whole program goes with it, and
    // both come back together.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && cover_ && !cover_->isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        hiddenWithCover_ = true;
        hide();
        cover_->showMinimized();
    }
}

void CallSessionPage::setVisible(bool visible)
{
    // A call that is over never shows its screen again.
    if (visible && closed_)
        return;
    QWidget::setVisible(visible);
}

void CallSessionPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    view_->setGeometry(rect());
}

bool CallSessionPage::focusNextPrevChild(bool next)
{
    // Tab goes round the call screen's own controls, never to the workspace underneath.
    QWidget* current = focusWidget();
    QWidget* candidate = current ? (next ? current->nextInFocusChain() : current->previousInFocusChain()) : nullptr;
    for (int guard = 0; candidate && guard < 256; ++guard) {
        if (isAncestorOf(candidate) && candidate->isVisible() && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    }
    return QWidget::focusNextPrevChild(next);
}
