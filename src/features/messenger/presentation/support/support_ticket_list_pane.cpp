/*
 * Builds the searchable, filterable ticket list and reports what the member does through signals,
 * without changing the shown tickets or filter itself. The answer comes back through showState,
 * which brings chips, search text, rows, selection and the Load more button in line with the given
 * state. Selection lives in the model, while the fade between two selected tiles is driven by an
 * animation that feeds the delegate. The search field and the chips share a top row that is
 * stacked or side by side, depending on the compact mode and the width, so whatever alters either
 * of these or a chip's text ends in arrangeTopRow.
 */
#include "features/messenger/presentation/support/support_ticket_list_pane.h"

#include <QEvent>

#include "core/theme/accessible_role.h"
#include "core/theme/app_icon.h"
#include "features/messenger/presentation/shared/flow_layout.h"
#include "features/messenger/presentation/shared/item_view_accessible.h"
#include "features/messenger/presentation/support/support_busy_button.h"
#include "features/messenger/presentation/support/support_center_layout.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "features/messenger/presentation/support/support_empty_state.h"
#include "features/messenger/presentation/support/support_look.h"
#include "features/messenger/presentation/support/support_status_text.h"
#include "features/messenger/presentation/support/support_ticket_delegate.h"
#include "features/messenger/presentation/support/support_ticket_list_model.h"
#include "features/messenger/presentation/support/support_text.h"
#include "translations/app_translations.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

SupportTicketListPane::SupportTicketListPane(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("supportTicketListPane"));
    setProperty("supportRole", QStringLiteral("box"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(12);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("supportSearch"));
    search_->setClearButtonEnabled(false);
    leadingIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(leadingIcon_, &QAction::triggered, search_, [this] { search_->setFocus(); });
    searchAction_ = search_->addAction(QIcon(), QLineEdit::TrailingPosition);
    searchAction_->setObjectName(QStringLiteral("supportSearchAction"));
    topRow_ = new QBoxLayout(QBoxLayout::TopToBottom);
    topRow_->setSpacing(12);
    topRow_->addWidget(search_);
    layout->addLayout(topRow_);
    // textEdited fires for typing only, so the setText in showState isn't reported back as a new
    // search.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateSearchAction();
        Q_EMIT searchTextEdited(text);
    });
    connect(search_, &QLineEdit::returnPressed, this, &SupportTicketListPane::searchSubmitted);
    connect(searchAction_, &QAction::triggered, this, [this] {
        // The trailing button submits while the field is blank and clears it otherwise. clear()
        // doesn't fire textEdited, so the icon is updated and the change reported by hand.
        if (search_->text().trimmed().isEmpty()) {
            Q_EMIT searchSubmitted();
        } else {
            search_->clear();
            updateSearchAction();
            Q_EMIT searchCleared();
        }
    });

    chipBox_ = new QWidget(this);
    chipBox_->setObjectName(QStringLiteral("supportStatusChips"));
    new FlowLayout(chipBox_, 8, 8);
    topRow_->addWidget(chipBox_);

    divider_ = new QFrame(this);
    divider_->setProperty("supportRole", QStringLiteral("divider"));
    layout->addWidget(divider_);

    stack_ = new QStackedWidget(this);
    empty_ = new SupportEmptyState(true, stack_);
    empty_->setObjectName(QStringLiteral("supportListEmpty"));
    connect(empty_, &SupportEmptyState::actionTriggered, this, &SupportTicketListPane::newTicketRequested);
    // The order of adding matters: showState selects the empty page as 0 and the list as 1.
    stack_->addWidget(empty_);

    model_ = new SupportTicketListModel(this);
    delegate_ = new SupportTicketDelegate(this);
    list_ = new QListView(stack_);
    list_->setObjectName(QStringLiteral("supportTicketList"));
    ItemViewAccessible::enable(list_, {.chosenRole = SupportTicketListModel::SelectedRole});
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    // The view's own selection is off; the chosen tile is the one the model reports through
    // SelectedRole, and it changes only when the state does.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setMouseTracking(true);
    list_->setAttribute(Qt::WA_Hover);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto activate = [this](const QModelIndex& index) {
        // The footer row can be clicked or activated too, but has no ticket to look up.
        if (index.isValid() && !model_->isFooter(index)) Q_EMIT ticketActivated(model_->ticketAt(index.row()).id());
    };
    connect(list_, &QListView::clicked, this, activate);
    connect(list_, &QListView::activated, this, activate);
    stack_->addWidget(list_);
    layout->addWidget(stack_, 1);

    highlight_ = new QVariantAnimation(this);
    highlight_->setStartValue(0.0);
    highlight_->setEndValue(1.0);
    highlight_->setDuration(160);
    highlight_->setEasingCurve(QEasingCurve::OutCubic);
    // Each step hands the delegate its new progress and then repaints, since the delegate can't
    // ask for a repaint itself.
    connect(highlight_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        delegate_->setHighlight(highlightFrom_, v.toReal());
        list_->viewport()->update();
    });
    // Comes last because it touches the widgets made above. It also creates the first chip, "all",
    // as there are no options yet.
    retranslate();
}

void SupportTicketListPane::retranslate() {
    search_->setPlaceholderText(supportText("search_tickets"));
    search_->setAccessibleName(supportText("search_tickets"));
    leadingIcon_->setToolTip(supportText("search_tickets"));
    list_->setAccessibleName(supportText("help_support"));
    if (loadMore_) {
        loadMore_->setText(AppTranslations::forMnemonic(supportText("load_more")));
        loadMore_->setAccessibleName(supportText("load_more"));
    }
    empty_->setContent(AppIconGlyph::ticket, supportText("no_support_tickets"), supportText("create_ticket_and_appear"), supportText("new_ticket"));
    updateSearchAction();
    // Chip texts are translated when they are built, so the stored options and filter are run
    // through again.
    rebuildChips(chipOptions_, chipFilter_);
}

void SupportTicketListPane::setTicketsShown(bool shown) {
    divider_->setVisible(shown);
    stack_->setVisible(shown);
}

void SupportTicketListPane::setCompact(bool compact) {
    compact_ = compact;
    // The cast relies on the constructor giving the pane a QVBoxLayout.
    auto* box = static_cast<QVBoxLayout*>(layout());
    const int margin = compact ? 10 : 14;
    box->setContentsMargins(margin, margin, margin, compact ? 8 : 12);
    box->setSpacing(compact ? 8 : 12);
    topRow_->setSpacing(compact ? 8 : 12);
    if (delegate_->previewLines() != (compact ? 1 : 2)) {
        delegate_->setPreviewLines(compact ? 1 : 2);
        // The row height depends on the preview lines, and the view doesn't learn of a delegate's
        // new size by itself.
        list_->doItemsLayout();
    }
    arrangeTopRow();
}

// The width of all chips on a single line: chips of 60, 70 and 80 give 210 + 2 * 8 = 226. The 8
// must match the spacing given to the FlowLayout.
int SupportTicketListPane::chipsRowWidth() const {
    int width = 0;
    for (QPushButton* chip : chips_) width += chip->sizeHint().width();
    return width + 8 * qMax(0, int(chips_.size()) - 1);
}

// Takes the width as an argument so that heightForTiles can ask about a width the pane doesn't
// have yet.
bool SupportTicketListPane::searchBesideChipsAt(int paneWidth) const {
    const QMargins margins = layout()->contentsMargins();
    return compact_ && SupportCenterLayout::searchBesideChips(paneWidth - margins.left() - margins.right(), chipsRowWidth());
}

// The pane height at which `tiles` rows are visible, fractions included: 2.5 tiles take 265 pixels
// in compact mode (106 each) and 310 otherwise (124 each), plus what stands above and the margins.
// Stacked chips may wrap, so their height is asked for the given width.
int SupportTicketListPane::heightForTiles(qreal tiles, int paneWidth) const {
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const int top = searchBesideChipsAt(paneWidth)
                        ? qMax(search_->sizeHint().height(), chipBox_->sizeHint().height())
                        : search_->sizeHint().height() + topRow_->spacing()
                              + chipBox_->layout()->heightForWidth(paneWidth - margins.left() - margins.right());
    return margins.top() + top + spacing + divider_->sizeHint().height() + spacing
           + qRound(tiles * delegate_->rowHeight()) + margins.bottom();
}

void SupportTicketListPane::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    arrangeTopRow();
}

void SupportTicketListPane::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The search arrow points the way the text runs.
    if (event->type() == QEvent::LayoutDirectionChange) updateSearchAction();
}

void SupportTicketListPane::arrangeTopRow() {
    const int chipsWidth = chipsRowWidth();
    const bool beside = searchBesideChipsAt(width());
    // Leaves the layout alone when nothing changed, which is the usual case during a resize. Side
    // by side, the chips' total width must match too, as new labels can change it without changing
    // the arrangement.
    if (beside == searchBesideChips_ && (!beside || chipBox_->width() == chipsWidth)) return;
    searchBesideChips_ = beside;
    topRow_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (beside) {
        chipBox_->setFixedWidth(chipsWidth);
    } else {
        // Undoes setFixedWidth, which set both limits; otherwise the stacked chips would keep
        // their one-line width.
        chipBox_->setMinimumWidth(0);
        chipBox_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void SupportTicketListPane::setDark(bool dark) {
    dark_ = dark;
    const SupportLook look = SupportLook::forDark(dark);
    leadingIcon_->setIcon(AppIcon::icon(AppIconGlyph::search, 18, look.mutedText));
    delegate_->setDark(dark);
    empty_->setDark(dark);
    // The button exists only after the first footer; showLoadMore calls this method again once it
    // has made one.
    if (loadMore_) loadMore_->setInk(look.accent, look.accent);
    updateSearchAction();
    list_->viewport()->update();
}

void SupportTicketListPane::updateSearchAction() {
    // The same test as in the click handler, so the icon and name tell what a click will do.
    // Spaces alone count as blank.
    const bool hasText = !search_->text().trimmed().isEmpty();
    const SupportLook look = SupportLook::forDark(dark_);
    // The field already starts with a magnifier; the search button is the arrow that runs it.
    searchAction_->setIcon(hasText ? AppIcon::icon(AppIconGlyph::close, 18, look.mutedText)
                                   : AppIcon::icon(AppIconGlyph::arrowForward, 18, look.accent, isRightToLeft()));
    const QString tip = supportText(hasText ? "clear" : "search");
    searchAction_->setToolTip(tip);
    searchAction_->setText(tip);
    // The field draws its actions as buttons of its own; they take the names too.
    for (QAction* action : {leadingIcon_, searchAction_}) {
        const QString name = action == searchAction_ ? tip : supportText("search_tickets");
        for (QObject* object : action->associatedObjects()) {
            // The associated objects include the search field itself, which has to keep its own
            // name.
            if (auto* widget = qobject_cast<QWidget*>(object); widget && widget != search_) widget->setAccessibleName(name);
        }
    }
}

void SupportTicketListPane::rebuildChips(const QList<SupportStatusOption>& options, const std::optional<QString>& filter) {
    chipOptions_ = options;
    chipFilter_ = filter;
    // The "all" chip comes first with an empty value, so option n belongs to chip n + 1.
    QList<SupportStatusOption> all{SupportStatusOption(QString(), supportText("all"))};
    all.append(options);
    // Reuse the buttons; only the count of options changes them.
    while (chips_.size() > all.size()) delete chips_.takeLast();
    while (chips_.size() < all.size()) {
        auto* chip = new QPushButton(chipBox_);
        chip->setProperty("supportRole", QStringLiteral("chip"));
        chip->setCheckable(true);
        // Its ring is the keyboard's: a click chooses without moving the keyboard there.
        chip->setFocusPolicy(Qt::TabFocus);
        chip->setCursor(Qt::PointingHandCursor);
        AccessibleRole::setChoice(chip, AccessibleRole::Choice::radio);
        chipBox_->layout()->addWidget(chip);
        // The position can be fixed in the handler because chips are added and deleted only at the
        // end of the list.
        const int position = int(chips_.size());
        connect(chip, &QPushButton::clicked, this, [this, position] {
            // The value is looked up at click time, so a reused chip reports its present option.
            // Position 0 or one past the options gives the empty string, meaning no filter.
            const QString value = position == 0 || position > chipOptions_.size() ? QString() : chipOptions_.at(position - 1).value();
            // The state decides which chip is checked; undo the button's own toggle.
            rebuildChips(chipOptions_, chipFilter_);
            Q_EMIT statusChosen(value);
        });
        chips_.append(chip);
    }
    // No filter becomes the empty string, which equals the value of "all" and checks that chip.
    // Both sides are trimmed before they are compared.
    const QString chosen = filter.value_or(QString()).trimmed();
    for (int i = 0; i < all.size(); ++i) {
        const SupportStatusOption& option = all.at(i);
        const QString label = i == 0 ? supportText("all") : SupportStatusText::label(option.value(), option.label());
        chips_[i]->setText(AppTranslations::forMnemonic(label));
        chips_[i]->setAccessibleName(label);
        chips_[i]->setChecked(option.value().trimmed() == chosen);
    }
    // New labels change the chips' widths, so the cached sizes are dropped before the top row is
    // arranged again.
    chipBox_->layout()->invalidate();
    chipBox_->updateGeometry();
    arrangeTopRow();
}

void SupportTicketListPane::animateHighlight(std::optional<qint64> before) {
    // The old run is stopped before the previous id changes, so its late steps can't mix with the
    // new pair. Setting progress 0 makes the next paint start with the old tile fully lit.
    highlight_->stop();
    highlightFrom_ = before;
    delegate_->setHighlight(before, 0);
    highlight_->start();
}

void SupportTicketListPane::showState(const SupportCenterState& state) {
    // Chips are rebuilt only on a real difference, since this runs for each state shown.
    if (chipOptions_ != state.filterOptions() || chipFilter_ != state.statusFilter()) {
        rebuildChips(state.filterOptions(), state.statusFilter());
    }
    // Setting the same text again would move the cursor to the end while the member is typing.
    if (search_->text() != state.searchText()) {
        search_->setText(state.searchText());
        updateSearchAction();
    }
    // The rows go in before the selection, so that the change of selection is announced for the
    // new rows.
    model_->setTickets(state.tickets());
    const std::optional<qint64> before = model_->selectedTicketId();
    if (before != state.selectedTicketId()) {
        model_->setSelectedTicketId(state.selectedTicketId());
        animateHighlight(before);
    }
    stack_->setCurrentIndex(state.tickets().isEmpty() ? 0 : 1);
    showLoadMore(state.hasMore(), state.isLoadingMore());
}

void SupportTicketListPane::showLoadMore(bool shown, bool busy) {
    // The button scrolls with the list as its last item; the view deletes it with its row.
    model_->setFooterShown(shown && model_->ticketCount() > 0);
    if (!model_->isFooterShown()) return;
    if (!loadMore_) {
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(2, 6, 2, 4);
        loadMore_ = new SupportBusyButton(AppIconGlyph::refresh, QStringLiteral("outlined"), holder);
        loadMore_->setObjectName(QStringLiteral("supportLoadMore"));
        layout->addWidget(loadMore_);
        connect(loadMore_, &QPushButton::clicked, this, &SupportTicketListPane::loadMoreRequested);
        // The view takes ownership of the holder and keeps it on the footer row when rows are
        // inserted or moved above.
        list_->setIndexWidget(model_->footerIndex(), holder);
        // The button missed the earlier calls that set its text and ink, so both are run again for
        // it.
        retranslate();
        setDark(dark_);
    }
    loadMore_->setBusy(busy);
}
