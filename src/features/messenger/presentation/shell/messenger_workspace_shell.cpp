#include "features/messenger/presentation/shared/focus_return.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shared/reading_order_focus.h"

#include "core/theme/app_neutral_colors.h"
#include "core/theme/soft_shadow.h"
#include "features/messenger/presentation/calls/calls_page.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_list_view.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"
#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/shared/modal_scrim.h"
#include "features/messenger/presentation/shared/panel_divider.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"
#include "features/messenger/presentation/shell/contact_info_dialog.h"
#include "features/messenger/presentation/shell/recent_calls_column.h"
#include "features/messenger/presentation/support/support_center_page.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

MessengerWorkspaceShell::MessengerWorkspaceShell(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("messengerWorkspaceShell"));
    // Each panel is made inside its column: moved there afterwards, its whole tree would be
    // styled a second time.
    columns_ = new QWidget(this);
    sidebar_ = new MessengerNavigationSidebar(columns_);
    list_ = new ConversationListPanel(columns_);
    recentCalls_ = new RecentCallsColumn(columns_);
    conversation_ = new ConversationPage(columns_);
    callsPage_ = new CallsPage(columns_);
    contactInfo_ = new ContactInfoPanel(columns_);
    for (PanelDivider*& divider : dividers_) divider = new PanelDivider(false, columns_);
    snackBars_ = new SnackBarHost(this);
    snackBars_->setMessageLocator([this](const QString& messageId) {
        MessageListView* list = conversation_->messageList();
        const int row = list->isVisible() ? list->model()->rowOfMessage(messageId) : -1;
        const QRect shown = row >= 0 ? list->rowRect(row).intersected(list->viewport()->rect()) : QRect();
        return shown.isValid() ? QRect(list->viewport()->mapToGlobal(shown.topLeft()), shown.size()) : QRect();
    });
    // A message is about what the member looks at: the column of the open page.
    snackBars_->setAreaLocator([this] {
        QWidget* area = snackArea_;
        return area && area->isVisible() ? QRect(area->mapTo(this, QPoint(0, 0)), area->size()) : QRect();
    });
    connect(contactInfo_, &ContactInfoPanel::closeRequested, this, [this] {
        if (dialog_ && contactInfo_->parentWidget() == dialog_) dialog_->close();
        else Q_EMIT contactInfoColumnClosed();
    });
    setProps(props_);
}

MessengerWorkspaceShell::~MessengerWorkspaceShell() {
    // The panel is borrowed by the dialog: take it back before either goes.
    returnContactPanel();
    delete dialog_;
}

void MessengerWorkspaceShell::setProps(const WorkspaceShellProps& props) {
    const bool darkChanged = props.isDark != props_.isDark;
    props_ = props;
    relayout();
    // The frame itself shows only the theme; the panels repaint what changed in them.
    if (darkChanged) update();
}

QRect MessengerWorkspaceShell::cardRect() const {
    return rect().adjusted(outerMargin, outerMargin, -outerMargin, -outerMargin);
}

int MessengerWorkspaceShell::contentWidth() const { return qMax(0, cardRect().width() - 2 * cardInset); }

void MessengerWorkspaceShell::relayout() {
    const WorkspaceLayout layout = computeLayout({contentWidth(), props_.section, props_.threadSelected,
                                                  props_.showThreadListInCompactLayout, props_.isContactInfoPanelOpen,
                                                  props_.conversation.conversation.has_value()});
    const bool changed = !layoutKnown_ || !(layout == layout_);
    layout_ = layout;
    layoutKnown_ = true;
    // Fed, a panel may hide the control that had the keyboard (the back button), and Qt moves
    // the keyboard on before the columns change.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    feedPanels();
    placeColumns(focused);
    // Moved, shown and hidden columns repaint their own areas; the frame behind them does not
    // depend on the layout, and repainting it here would repaint the whole window.
    if (changed) Q_EMIT layoutChanged(layout_);
}

void MessengerWorkspaceShell::feedPanels() {
    const bool dark = props_.isDark;
    MessengerNavigationSidebarProps sidebar = props_.sidebar;
    sidebar.isCompact = layout_.compactSidebar;
    sidebar.isDark = dark;
    sidebar_->setProps(sidebar);
    const WorkspaceSection section = props_.section;
    if (layout_.threadSection) {
        ConversationListPanelProps list = props_.list;
        list.isDark = dark;
        list_->setProps(list);
        ConversationPageProps page = props_.conversation;
        page.isDark = dark;
        page.showBackButton = layout_.showBackButton;
        conversation_->setProps(page);
    }
    if (section == WorkspaceSection::calls) {
        recentCalls_->setValues(props_.calls, dark);
        CallsPageProps calls = props_.callsPage;
        calls.isDark = dark;
        callsPage_->setProps(calls);
    }
    if (section == WorkspaceSection::settings) feedSettings();
    // Every time once made, shown or not: another account's tickets must not wait in it for
    // the next visit.
    if (support_ || section == WorkspaceSection::helpSupport) feedSupport();
    // Only while it is on view, in its column or its dialog: it has nothing to show otherwise,
    // and laying out a contact's whole panel at every change would cost the start and each
    // poll for nothing. It is fed as it comes into view.
    if (contactInfoInUse()) feedContactInfo();
    for (PanelDivider* divider : dividers_) divider->setDark(dark);
    snackBars_->setDark(dark);
}

AudioSettingsPage* MessengerWorkspaceShell::settingsPage() {
    if (!settings_) feedSettings();
    return settings_;
}

SupportCenterPage* MessengerWorkspaceShell::supportCenter() {
    if (!support_) feedSupport();
    return support_;
}

void MessengerWorkspaceShell::feedSettings() {
    if (!settings_) {
        settings_ = new AudioSettingsPage(columns_);
        Q_EMIT settingsPageMade(settings_);
    }
    AudioSettingsPageProps settings = props_.settings;
    settings.isDark = props_.isDark;
    settings_->setProps(settings);
}

void MessengerWorkspaceShell::feedSupport() {
    if (!support_) support_ = new SupportCenterPage(columns_);
    SupportCenterPageProps support = props_.support;
    support.isDark = props_.isDark;
    support_->setProps(support);
}

bool MessengerWorkspaceShell::contactInfoInUse() const {
    return layout_.informationShown || (dialog_ && contactInfo_->parentWidget() == dialog_);
}

void MessengerWorkspaceShell::feedContactInfo() {
    ContactInfoPanelProps info = props_.contactInfo;
    info.isDark = props_.isDark;
    contactInfo_->setProps(info);
}

void MessengerWorkspaceShell::placeColumns(QWidget* focused) {
    const QRect card = cardRect();
    const QRect content = card.adjusted(cardInset, cardInset, -cardInset, -cardInset);
    columns_->setGeometry(content);
    const int height = content.height();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    const auto place = [&](QWidget* widget, int width) {
        const QRect logical(x, 0, width, height);
        widget->setGeometry(rtl ? QRect(content.width() - x - width, 0, width, height) : logical);
        widget->show();
        x += width;
    };
    const WorkspaceSection section = props_.section;
    QWidget* middle = layout_.middleShown ? (layout_.threadSection ? static_cast<QWidget*>(list_) : recentCalls_) : nullptr;
    QWidget* right = nullptr;
    if (layout_.rightShown) {
        switch (section) {
        case WorkspaceSection::chats:
        case WorkspaceSection::contacts: right = conversation_; break;
        case WorkspaceSection::calls: right = callsPage_; break;
        case WorkspaceSection::settings: right = settingsPage(); break;
        case WorkspaceSection::helpSupport: right = supportCenter(); break;
        }
    }
    const bool columnInfo = layout_.informationShown && !(dialog_ && contactInfo_->parentWidget() == dialog_);
    // The settings and support pages are null until first shown.
    const std::initializer_list<QWidget*> panels{list_, recentCalls_, conversation_, callsPage_, settings_, support_};
    // A narrow window shows the chosen conversation in place of the list (and the list again
    // on the way back): the keyboard goes on in the column that comes, not to the sidebar's top.
    if (!focused) focused = QApplication::focusWidget();
    bool keyboardLeaves = false;
    for (QWidget* widget : panels)
        if (widget && widget != middle && widget != right && widget->isVisible() && focused
            && (widget == focused || widget->isAncestorOf(focused)))
            keyboardLeaves = true;
    QWidget* coming = nullptr;
    for (QWidget* widget : {middle, right})
        if (keyboardLeaves && widget && !widget->isVisible()) coming = widget;
    if (!(middle && right)) dividers_[1]->hide();
    if (!columnInfo) dividers_[2]->hide();
    const int total = content.width();
    place(sidebar_, qMin(layout_.sidebarWidth, total));
    place(dividers_[0], 1);
    const int infoWidth = columnInfo ? layout_.informationWidth + 1 : 0;
    if (middle) {
        const int width = layout_.middleFills() ? qMax(0, total - x) : layout_.middleWidth;
        place(middle, width);
        if (right) place(dividers_[1], 1);
    }
    if (right) place(right, qMax(0, total - x - infoWidth));
    snackArea_ = right ? right : middle;
    if (columnInfo) {
        place(dividers_[2], 1);
        place(contactInfo_, layout_.informationWidth);
    } else if (contactInfo_->parentWidget() == columns_) {
        contactInfo_->hide();
    }
    if (coming) handKeyboardTo(coming);
    // Only what leaves is hidden, and after the keyboard has moved on: hiding and showing again
    // what stays would repaint the card.
    for (QWidget* widget : panels)
        if (widget && widget != middle && widget != right) widget->hide();
}

void MessengerWorkspaceShell::handKeyboardTo(QWidget* column) {
    if (column == conversation_) {
        conversation_->takeKeyboard();
        return;
    }
    // Back at the list, the keyboard is on the open conversation's row.
    if (auto* rows = column == list_ ? list_->findChild<ConversationListView*>() : nullptr; rows && rows->isVisible()) {
        rows->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* first = ReadingOrderFocus::stops(column).value(0)) first->setFocus(Qt::OtherFocusReason);
}

void MessengerWorkspaceShell::openContactInfoDialog() {
    if (dialog_) {
        dialog_->raise();
        return;
    }
    feedContactInfo();
    auto* dialog = new ContactInfoDialog(contactInfo_, props_.isDark, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    connect(dialog, &QDialog::finished, this, [this] {
        returnContactPanel();
        placeColumns();
    });
    placeColumns();
    ModalScrim::coverWhileOpen(window(), dialog);
    FocusReturn::whenFinished(dialog);
    dialog->open();
}

void MessengerWorkspaceShell::returnContactPanel() {
    if (contactInfo_->parentWidget() == columns_) return;
    contactInfo_->hide();
    contactInfo_->setParent(columns_);
}

void MessengerWorkspaceShell::resizeEvent(QResizeEvent*) { relayout(); }

void MessengerWorkspaceShell::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const bool dark = props_.isDark;
    // Nearly every repaint is of a column inside the card, where only its opaque face shows:
    // the shadow's layers and the rounded outline would be drawn only to be clipped away.
    const QRect inside = cardRect().adjusted(2, 2, -2, -2);
    const int corner = cardRadius + 2;
    QRegion face(inside);
    for (const QPoint& at : {inside.topLeft(), QPoint(inside.right() - corner + 1, inside.top()),
                             QPoint(inside.left(), inside.bottom() - corner + 1),
                             QPoint(inside.right() - corner + 1, inside.bottom() - corner + 1)})
        face -= QRect(at, QSize(corner, corner));
    if (event->region().subtracted(face).isEmpty()) {
        for (const QRect& part : event->region()) painter.fillRect(part, AppNeutralColors::panelCard(dark));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), dark ? QColor::fromRgba(0xFF07101D) : QColor::fromRgba(0xFFF0F4FA));
    const QRectF card = QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    SoftShadow::paint(painter, card, cardRadius, QColor(0, 0, 0, dark ? 71 : 20), 30, 16, card);
    painter.setPen(QPen(AppNeutralColors::border(dark), 1));
    painter.setBrush(AppNeutralColors::panelCard(dark));
    painter.drawRoundedRect(card, cardRadius, cardRadius);
}

bool MessengerWorkspaceShell::focusNextPrevChild(bool next) {
    return ReadingOrderFocus::move(this, next) || QWidget::focusNextPrevChild(next);
}
