/*
 * Picks one of four stacked pages from the support state, fills it and fades it in. A new state
 * enters through showState, which runs present inside the keyboard helper; present asks contentFor
 * for the page, sets its texts or hands the state to the ticket view, and ends in fadeTo. The
 * value of Content doubles as the page index, so pages must be added in the order the enum lists
 * them.
 */
#include "features/messenger/presentation/support/support_ticket_pane.h"

#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "features/messenger/presentation/support/support_empty_state.h"
#include "features/messenger/presentation/support/support_look.h"
#include "features/messenger/presentation/support/support_ticket_view.h"
#include "features/messenger/presentation/support/support_text.h"
#include "translations/app_translations.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

SupportTicketPane::SupportTicketPane(RemoteImageProvider* images, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("supportTicketPane"));
    setProperty("supportRole", QStringLiteral("box"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    stack_ = new QStackedWidget(this);
    auto* loading = new QWidget(stack_);
    auto* loadingLayout = new QVBoxLayout(loading);
    spinner_ = new CircularProgressIndicator(loading, 32, 3);
    loadingLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    stack_->addWidget(loading);
    error_ = new SupportEmptyState(false, stack_);
    error_->setObjectName(QStringLiteral("ticketError"));
    connect(error_, &SupportEmptyState::actionTriggered, this, &SupportTicketPane::retryRequested);
    stack_->addWidget(error_);
    empty_ = new SupportEmptyState(false, stack_);
    empty_->setObjectName(QStringLiteral("ticketNothingSelected"));
    stack_->addWidget(empty_);
    view_ = new SupportTicketView(images, stack_);
    stack_->addWidget(view_);
    // The starting content is nothingSelected, value 2, which is the third page added above.
    stack_->setCurrentIndex(int(content_));
    layout->addWidget(stack_);
    opacity_ = new QGraphicsOpacityEffect(stack_);
    opacity_->setOpacity(1);
    opacity_->setEnabled(false);
    stack_->setGraphicsEffect(opacity_);
    fade_ = new QPropertyAnimation(opacity_, "opacity", this);
    fade_->setDuration(180);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    // The effect renders through an off-screen pixmap: keep it off once the fade is over.
    connect(fade_, &QPropertyAnimation::finished, this, [this] { opacity_->setEnabled(false); });
}

// The order decides: loading hides an old error, and an error hides details that are still held.
// An error that is present but empty counts as none.
SupportTicketPane::Content SupportTicketPane::contentFor(const SupportCenterState& state) {
    if (state.isDetailsLoading()) return Content::loading;
    if (state.ticketError() && !state.ticketError()->isEmpty()) return Content::error;
    if (!state.details()) return Content::nothingSelected;
    return Content::ticket;
}

void SupportTicketPane::fadeTo(Content content) {
    // A refresh that keeps the same page is drawn in place, without a new fade.
    if (content == content_) return;
    content_ = content;
    stack_->setCurrentIndex(int(content));
    opacity_->setEnabled(true);
    // Stopping first lets a fade cut short by another page begin again at 0. A stopped animation
    // does not emit finished, so the effect stays enabled for the new run.
    fade_->stop();
    fade_->start();
}

void SupportTicketPane::setDark(bool dark) {
    spinner_->setColor(SupportLook::forDark(dark).accent);
    error_->setDark(dark);
    empty_->setDark(dark);
    view_->setDark(dark);
}

void SupportTicketPane::showState(const SupportCenterState& state) {
    // A reply or a status change disables its control and shows the spinner while the ticket
    // is fetched again; the control that had the keyboard gets it back with the fresh ticket.
    keyboard_.across(view_, [this, &state] { present(state); });
    // Read after present has set content_: while the spinner or an error covers the view, the
    // return waits for a later state.
    if (content_ == Content::ticket) keyboard_.giveBack(view_);
}

void SupportTicketPane::present(const SupportCenterState& state) {
    const Content content = contentFor(state);
    if (content == Content::error) {
        // Retry needs a ticket to fetch, so without a selected one the action text is empty.
        error_->setContent(AppIconGlyph::error, supportText("ticket_unavailable"), *state.ticketError(),
                           state.selectedTicketId() ? supportText("retry") : QString());
    } else if (content == Content::nothingSelected) {
        empty_->setContent(AppIconGlyph::replies, supportText("select_ticket"), supportText("ticket_replies_appear"));
    } else if (content == Content::ticket) {
        view_->showState(state);
    }
    fadeTo(content);
}
