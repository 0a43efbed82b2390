/*
 * Joins the support state to the widgets that show it. User actions go from the header, list and
 * ticket panes to SupportCenterState, whose changed signal brings control back to applyState(),
 * which picks the body page and passes the state down. arrange() separately divides the body
 * between list and ticket, and runs when the body is resized, when the panes ask for a new layout,
 * or when a ticket opens or closes. Loading waits for the first show, so setProps() can come
 * before it. New tickets go through a dialog that a coroutine keeps open until the request has
 * ended.
 */
#include "features/messenger/presentation/shared/focus_return.h"
#include "features/messenger/presentation/support/support_center_page.h"

#include "core/network/api_http_client.h"
#include "core/support/support_api_client.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "features/messenger/presentation/shared/modal_scrim.h"
#include "features/messenger/presentation/support/support_center_header.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "features/messenger/presentation/support/support_empty_state.h"
#include "features/messenger/presentation/support/support_look.h"
#include "features/messenger/presentation/support/support_new_ticket_dialog.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"
#include "features/messenger/presentation/support/support_ticket_list_pane.h"
#include "features/messenger/presentation/support/support_ticket_pane.h"
#include "features/messenger/presentation/support/support_ticket_view.h"
#include "features/messenger/presentation/support/support_text.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QCoroSignal>
#include <QEvent>
#include <QFrame>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// These are indexes into body_, so their order must match the addWidget() calls in the
// constructor: loading, unavailable, panes.
enum BodyPage { spinnerPage, unavailablePage, panesPage };

}  // namespace

SupportCenterPage::SupportCenterPage(QWidget* parent, RemoteImageProvider* images)
    : QWidget(parent),
      http_(new ApiHttpClient(this)),
      client_(new SupportApiClient(http_, this)),
      state_(new SupportCenterState(client_, this)) {
    setObjectName(QStringLiteral("supportCenterPage"));
    setAttribute(Qt::WA_StyledBackground);
    if (!images) images = &MessengerImageCache::instance();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    header_ = new SupportCenterHeader(this);
    layout->addWidget(header_);
    auto* divider = new QFrame(this);
    divider->setProperty("supportRole", QStringLiteral("divider"));
    layout->addWidget(divider);

    body_ = new QStackedWidget(this);
    auto* loading = new QWidget(body_);
    auto* loadingLayout = new QVBoxLayout(loading);
    spinner_ = new CircularProgressIndicator(loading, 36, 3);
    loadingLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    body_->addWidget(loading);
    unavailable_ = new SupportEmptyState(false, body_);
    unavailable_->setObjectName(QStringLiteral("supportUnavailable"));
    body_->addWidget(unavailable_);
    panes_ = new QWidget(body_);
    panesLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, panes_);
    panesLayout_->setContentsMargins(0, 0, 0, 0);
    panesLayout_->setSpacing(SupportCenterLayout::paneGap);
    list_ = new SupportTicketListPane(panes_);
    ticket_ = new SupportTicketPane(images, panes_);
    panesLayout_->addWidget(list_);
    panesLayout_->addWidget(ticket_, 1);
    body_->addWidget(panes_);
    layout->addWidget(body_, 1);
    // Both filters lead to arrange(): the body reports its size, and the panes report that their
    // content wants a different one.
    body_->installEventFilter(this);
    panes_->installEventFilter(this);
    // The window's snack look, kept clear of the reply field.
    snack_ = new SnackBarHost(this);

    connect(state_, &SupportCenterState::changed, this, &SupportCenterPage::applyState);
    connect(state_, &SupportCenterState::snackRequested, snack_,
            [this](const QString& message) { snack_->showMessage(SnackBarRequest{message}); });
    // A cleared reply text arrives by its own signal, and needs the same full pass for the reply
    // field to follow the state.
    connect(state_, &SupportCenterState::replyTextCleared, this, &SupportCenterPage::applyState);
    connect(header_, &SupportCenterHeader::refreshRequested, this, [this] { state_->loadTickets(true); });
    connect(header_, &SupportCenterHeader::newTicketRequested, this, [this] { openNewTicketDialog(); });
    connect(unavailable_, &SupportEmptyState::actionTriggered, this, [this] { state_->loadTickets(true); });
    connect(list_, &SupportTicketListPane::searchTextEdited, state_, &SupportCenterState::setSearchText);
    connect(list_, &SupportTicketListPane::searchSubmitted, state_, &SupportCenterState::submitSearch);
    connect(list_, &SupportTicketListPane::searchCleared, state_, &SupportCenterState::clearSearch);
    connect(list_, &SupportTicketListPane::statusChosen, state_, &SupportCenterState::chooseStatusFilter);
    connect(list_, &SupportTicketListPane::ticketActivated, this, [this](qint64 id) { state_->selectTicket(id); });
    connect(list_, &SupportTicketListPane::loadMoreRequested, this, [this] { state_->loadTickets(false); });
    connect(list_, &SupportTicketListPane::newTicketRequested, this, [this] { openNewTicketDialog(); });
    // Retrying selects the same ticket again; with none selected it does nothing.
    connect(ticket_, &SupportTicketPane::retryRequested, this, [this] {
        if (const auto id = state_->selectedTicketId()) state_->selectTicket(*id);
    });
    SupportTicketView* view = ticket_->ticketView();
    connect(view, &SupportTicketView::replyTextChanged, state_, &SupportCenterState::setReplyText);
    connect(view, &SupportTicketView::sendRequested, this, [this] { state_->sendReply(); });
    connect(view, &SupportTicketView::statusChosen, this, [this](const QString& value) { state_->updateStatus(value); });
    // Both calls are needed: retranslate() covers the fixed texts of the header and the list,
    // while the texts of the unavailable page are set only in applyState().
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this, [this] {
        retranslate();
        applyState();
    });
    // Runs last because these calls reach into every child built above.
    applyLook();
    retranslate();
    applyState();
}

SupportCenterPage::~SupportCenterPage() {
    // Nothing the state says reaches a widget any more. An open dialog answers "cancel", so its
    // step ends. The HTTP client goes first: the steps still waiting resume into a whole state
    // and client, fail, and can start nothing new.
    state_->disconnect();
    if (dialog_) dialog_->done(QDialog::Rejected);
    delete http_;
    delete state_;
    delete client_;
}

void SupportCenterPage::setProps(const SupportCenterPageProps& props) {
    // Compared before props_ is overwritten, and applied after, because applyLook() reads the new
    // value from props_. The token is passed on at each call, whether or not the look changed.
    const bool lookChanged = props.isDark != props_.isDark;
    props_ = props;
    if (lookChanged) applyLook();
    state_->setToken(props.token, props.accountId);
}

SupportNewTicketDialog* SupportCenterPage::newTicketDialog() const { return dialog_; }

void SupportCenterPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a state that has not started is started here, so showing the page again does not start
    // it twice. The token goes in first, so that the state starts with the account from the latest
    // props.
    if (!state_->isStarted()) {
        state_->setToken(props_.token, props_.accountId);
        state_->start();
    }
}

bool SupportCenterPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::Resize) arrange();
    // A ticket whose content needs more room moves the line between the panes.
    if (watched == panes_ && event->type() == QEvent::LayoutRequest && !arranging_) arrange();
    return QWidget::eventFilter(watched, event);
}

void SupportCenterPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) applyLook();
}

void SupportCenterPage::arrange() {
    const QScopedValueRollback guard(arranging_, true);
    // The rule reads the space left below the header; stacked, the list asks for room for two
    // and a half tiles at the width it will have.
    list_->setCompact(body_->width() < SupportCenterLayout::sideBySideMinWidth);
    const SupportCenterState& s = *state_;
    // A ticket still loading counts as open, so the split moves when it is chosen and not a second
    // time when its details arrive.
    const bool ticketOpen = s.details().has_value() || s.isDetailsLoading();
    // Zero tiles gives the height of the search and chips alone, the smallest size the list can be
    // pressed to.
    const int collapsed = list_->heightForTiles(0, body_->width());
    // Take a stacked body 460 high, an open ticket, and a list asking for 380, at least 250, or
    // 120 collapsed. The list starts at 250, since 0.42 of the height is only 193. That leaves the
    // ticket 460 - 16 - 250 = 194, below its floor of 330, so the list drops to the larger of 120
    // and 460 - 16 - 330 = 114, which is 120.
    const SupportCenterLayout next = SupportCenterLayout::forBody(body_->size(), list_->heightForTiles(2.5, body_->width()),
                                                                    ticket_->minimumSizeHint().height(), ticketOpen,
                                                                    list_->heightForTiles(1.2, body_->width()), collapsed);
    // At exactly the collapsed height there is no room for even part of a ticket, so the tickets
    // are hidden; one pixel more shows them again.
    list_->setTicketsShown(next.sideBySide || next.listHeight > collapsed);
    if (next.sideBySide) {
        panesLayout_->setDirection(QBoxLayout::LeftToRight);
        // setFixedHeight() from the stacked layout pins both the minimum and the maximum, so both
        // are released here; otherwise the list would keep its stacked height beside the ticket.
        list_->setMinimumHeight(0);
        list_->setMaximumHeight(QWIDGETSIZE_MAX);
        list_->setFixedWidth(next.listWidth);
    } else {
        panesLayout_->setDirection(QBoxLayout::TopToBottom);
        // The same release for the width pinned by the side-by-side layout, so the list can span
        // the whole body.
        list_->setMinimumWidth(0);
        list_->setMaximumWidth(QWIDGETSIZE_MAX);
        list_->setFixedHeight(next.listHeight);
    }
    arrangement_ = next;
    // Remembered so that applyState() can tell whether the current split was made for an open
    // ticket, and leave it alone when nothing changed.
    arrangedForOpenTicket_ = ticketOpen;
}

void SupportCenterPage::applyLook() {
    const SupportLook look = SupportLook::forDark(props_.isDark);
    setStyleSheet(look.styleSheet());
    spinner_->setColor(look.accent);
    header_->setDark(props_.isDark);
    unavailable_->setDark(props_.isDark);
    list_->setDark(props_.isDark);
    ticket_->setDark(props_.isDark);
    snack_->setDark(props_.isDark);
}

void SupportCenterPage::retranslate() {
    header_->retranslate();
    list_->retranslate();
}

void SupportCenterPage::applyState() {
    const SupportCenterState& s = *state_;
    header_->showState(s);
    // The spinner and the error page appear only while there are no tickets to show; a refresh
    // that is running or has failed leaves a filled list in place. Loading is tested first, so a
    // retry shows the spinner even if the earlier error is still set.
    if (s.isLoading() && s.tickets().isEmpty()) {
        body_->setCurrentIndex(spinnerPage);
    } else if (s.ticketsError() && !s.ticketsError()->isEmpty() && s.tickets().isEmpty()) {
        unavailable_->setContent(AppIconGlyph::error, supportText("support_unavailable"), *s.ticketsError(), supportText("retry"));
        body_->setCurrentIndex(unavailablePage);
    } else {
        body_->setCurrentIndex(panesPage);
    }
    // Both panes are updated even while another page is in front, so they are current when the
    // body switches to them.
    list_->showState(s);
    ticket_->showState(s);
    // A ticket opened or closed moves the line between the panes.
    const bool ticketOpen = s.details().has_value() || s.isDetailsLoading();
    if (ticketOpen != arrangedForOpenTicket_) arrange();
}

void SupportCenterPage::openNewTicketDialog() {
    // One dialog at a time: asking again brings the open one forward with whatever has been typed
    // in it.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    auto* dialog = new SupportNewTicketDialog(props_.isDark, this);
    // Deletion is left to the finished handler below, so that closing the dialog does not also
    // delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog_ = dialog;
    ModalScrim::coverWhileOpen(window(), dialog);
    FocusReturn::whenFinished(dialog);
    // The dialog keeps the subject and the message until the ticket exists.
    connect(dialog, &SupportNewTicketDialog::createRequested, this,
            [this, dialog](const SupportTicketDraft& draft) { createFromDialog(dialog, draft); });
    // finished comes for both accept and reject. dialog_ is cleared at once, so a new dialog can
    // be opened before the old one is gone, and deleteLater() is used because the dialog is still
    // emitting this signal.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (dialog_ == dialog) dialog_.clear();
        dialog->deleteLater();
    });
    dialog->open();
}

// Takes the dialog and the draft by value because the coroutine outlives the signal call that
// started it, and a reference to the signal's draft would dangle after the first suspension.
QCoro::Task<void> SupportCenterPage::createFromDialog(QPointer<SupportNewTicketDialog> dialog, SupportTicketDraft draft) {
    const QPointer<SupportCenterPage> self(this);
    dialog->setBusy(true);
    const std::optional<QString> failure = co_await state_->createTicket(std::move(draft));
    // Either the page or the dialog may have been destroyed during the wait. The result is then
    // dropped, though the creation itself is not cancelled here.
    if (!self || !dialog) co_return;
    dialog->setBusy(false);
    // A failure keeps the dialog open with its text for another try; success closes it through
    // accept(), which leads to the finished handler.
    if (failure) dialog->showFailure(*failure);
    else dialog->accept();
}
