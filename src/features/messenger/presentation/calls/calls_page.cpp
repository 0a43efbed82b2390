/*
 * Builds a header above a stack of three views (spinner, message, list) and picks one of them from
 * the stored props. Both new props and a change of locale go through refresh(), which redoes
 * texts, colours, the visible view and the model's items together. Calls back leave the page as
 * two signals carrying a user id, and they can start from the delegate's buttons, the accessible
 * row actions or the keyboard.
 */
#include "features/messenger/presentation/calls/calls_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/calls/call_history_delegate.h"
#include "features/messenger/presentation/calls/call_history_model.h"
#include "features/messenger/presentation/shared/item_view_accessible.h"
#include "features/messenger/presentation/shared/messenger_panel_message.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

// The widgets made here without a parent get one when they are added to a layout. The model and
// delegate sit in no layout, and the view does not take ownership of them, so they are given the
// page as parent.
CallsPage::CallsPage(QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel)
    , spinner_(new CircularProgressIndicator(nullptr, 32, 3))
    , message_(new MessengerPanelMessage(QString(), QString(), false))
    , list_(new QListView)
    , model_(new CallHistoryModel(this))
    , delegate_(new CallHistoryDelegate(this))
{
    setObjectName(QStringLiteral("callsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget;
    header->setFixedHeight(headerHeight);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(28, 0, 28, 0);
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("callsTitle"));
    QFont titleFont = title_->font();
    titleFont.setPixelSize(26);
    titleFont.setWeight(QFont::Bold);
    title_->setFont(titleFont);
    headerLayout->addWidget(title_, 1);
    layout->addWidget(header);

    auto* body = new QWidget;
    auto* padded = new QVBoxLayout(body);
    padded->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
    // The order in which views are added is their index: 0 spinner, 1 message, 2 list. refresh()
    // selects them by these numbers, so a view added in between shifts them.
    auto* stack = new QStackedLayout;
    padded->addLayout(stack);
    // The stack stretches its current widget over the whole area; the holder takes that stretch,
    // so the spinner keeps its own size in the middle.
    auto* spinnerHolder = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerHolder);
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    stack->addWidget(spinnerHolder);
    stack->addWidget(message_);
    list_->setObjectName(QStringLiteral("callHistoryList"));
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    // The view may measure one row and use its size for all of them, so the delegate has to give
    // every row the same height.
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMouseTracking(true);
    list_->viewport()->setAutoFillBackground(false);
    // With the filter the page sees the list's key presses before the list handles them.
    list_->installEventFilter(this);
    stack->addWidget(list_);
    layout->addWidget(body, 1);

    connect(delegate_, &CallHistoryDelegate::audioCallPressed, this, &CallsPage::audioCallRequested);
    connect(delegate_, &CallHistoryDelegate::videoCallPressed, this, &CallsPage::videoCallRequested);
    // A locale change runs refresh() on the stored props, so texts are looked up again without a
    // new setProps() call.
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this, &CallsPage::refresh);
    refresh();
}

void CallsPage::setProps(const CallsPageProps& props)
{
    // Equal props are skipped to save the restyling and the model update, but not while the title
    // has no text yet.
    if (props == props_ && !title_->text().isEmpty())
        return;
    props_ = props;
    refresh();
}

bool CallsPage::isShowingSpinner() const
{
    // isVisibleTo() asks whether the spinner would show if the page did, so the answer follows the
    // chosen stack view even while the page itself is off screen.
    return spinner_->isVisibleTo(this);
}

void CallsPage::refresh()
{
    const auto text = [](const char* key) { return AppTranslations::text(QString::fromLatin1(key)); };
    const bool dark = props_.isDark;
    title_->setText(text("calls"));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::strongText(dark).name()));
    spinner_->setColor(AppColors::brandPrimary());
    delegate_->setDark(dark);
    // The colour goes into the style sheet as separate red, green and blue values because the
    // scroll bar handle has its own alpha of 90.
    const QColor handle = AppNeutralColors::mutedText(dark);
    list_->setStyleSheet(
        QStringLiteral("QListView { background: transparent; border: none; outline: none; }"
                       "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: rgba(%1, %2, %3, 90); border-radius: 4px; min-height: 32px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(handle.red())
            .arg(handle.green())
            .arg(handle.blue()));
    list_->setAccessibleName(text("calls"));
    // The call-back buttons are painted into the rows: a screen reader gets them as the rows' actions.
    ItemViewAccessible::enable(list_, {.press = false,
                                       .rowActions = {text("audio_call"), text("video_call")},
                                       .onRowAction = [this](const QModelIndex& row, int action) {
                                           // The id is read from the row when the action runs, so
                                           // it belongs to the item the model holds at that
                                           // moment.
                                           const QString userId = row.data(CallHistoryModel::userIdRole).toString();
                                           // The number is the position in rowActions above: 0 is
                                           // audio, anything else video. Reordering that list
                                           // means changing this test too.
                                           if (action == 0) Q_EMIT audioCallRequested(userId);
                                           else Q_EMIT videoCallRequested(userId);
                                       }});
    // The stack is found again by position: the list's parent is the body, and the first item of
    // the body's layout is the stack. The cast is unchecked, so changing that nesting in the
    // constructor has to be matched here.
    auto* stack = static_cast<QStackedLayout*>(list_->parentWidget()->layout()->itemAt(0)->layout());
    // The order of the tests sets the priority. Loading hides even items that are already there,
    // and an error is shown only when there are no items: with three items and an error message
    // the list stays in view.
    if (props_.isLoading) {
        stack->setCurrentIndex(0);
    } else if (props_.items.isEmpty() && props_.errorMessage) {
        message_->setValues(text("unable_to_load_calls"), *props_.errorMessage, dark);
        stack->setCurrentIndex(1);
    } else if (props_.items.isEmpty()) {
        message_->setValues(text("no_calls_yet"), text("call_history_empty"), dark);
        stack->setCurrentIndex(1);
    } else {
        stack->setCurrentIndex(2);
    }
    // The model gets the items whichever view is current, so it matches the props behind the
    // spinner too, and an empty list clears older rows.
    model_->setItems(props_.items);
    model_->retranslate();
    // A change of theme alone also alters how rows and background are painted, so both the
    // viewport and the page are repainted.
    list_->viewport()->update();
    update();
}

// Return calls the focused entry back with audio, Shift+Return with video.
bool CallsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = list_->currentIndex();
        // Key_Enter is the keypad's key. Without a current row the press goes on to the list's
        // normal handling.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && current.isValid()) {
            const QString userId = current.data(CallHistoryModel::userIdRole).toString();
            if (key->modifiers() & Qt::ShiftModifier)
                Q_EMIT videoCallRequested(userId);
            else
                Q_EMIT audioCallRequested(userId);
            // Returning true ends the event here, so the list does not act on the same key press
            // as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CallsPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppNeutralColors::panelCard(props_.isDark));
    // The line takes the last pixel row of the header: with a height of 92 it is drawn at y = 91.
    painter.fillRect(QRect(0, headerHeight - 1, width(), 1), AppNeutralColors::border(props_.isDark));
}
