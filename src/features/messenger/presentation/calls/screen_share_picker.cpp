/*
 * Lays a dimmed overlay over its parent with a sheet at the bottom that moves between three
 * states. open() starts in the pending state, and showSources() later fills the grid and switches
 * to the cards or the empty notice. Each state change ends in relayout(), which works out the
 * sheet's size and places its children by hand. The overlay closes either with sourceChosen or
 * with dismissed, never both for one action.
 */
#include "features/messenger/presentation/calls/screen_share_picker.h"

#include "translations/app_translations.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/app_icon.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/calls/call_label.h"
#include "features/messenger/presentation/calls/screen_share_source_card.h"

namespace {

constexpr int insetSide = 20;
constexpr int insetBottom = 28;
constexpr int pendingHeight = 240;
constexpr int emptyHeight = 220;
constexpr int maxHeight = 640;
// Like a bottom sheet on a wide window: no wider than this, centred.
constexpr int maxWidth = 640;
constexpr int tileGap = 14;

// The sheet's navy panel.
class SheetPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
        painter.setBrush(QColor::fromRgba(0xFF0F172A));
        // The half-pixel inset puts the middle of the one-pixel outline on pixel centres, which
        // keeps it sharp and inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
    }
};

} // namespace

// Members are initialised in the order the header declares them. The sheet has to come before the
// spinner and the listing, which take it as parent, and the grid before its layout.
ScreenSharePicker::ScreenSharePicker(QWidget* parent)
    : QWidget(parent)
    , sheet_(new SheetPanel(this))
    , spinner_(new CircularProgressIndicator(sheet_, 32, 2.6))
    , empty_(makeCallLabel(AppTranslations::text(QStringLiteral("no_shareable_sources")), 16, QFont::Medium, 255))
    , listing_(new QWidget(sheet_))
    , scroll_(new QScrollArea)
    , grid_(new QWidget)
    , gridLayout_(new QGridLayout(grid_))
{
    setAccessibleName(AppTranslations::text(QStringLiteral("share_screen")));
    // Without a focus policy that accepts it, the overlay is not a normal stop for keyboard focus;
    // open() gives it focus so that Escape reaches keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    spinner_->setColor(Qt::white);
    empty_->setParent(sheet_);
    empty_->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(listing_);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addWidget(makeCallLabel(accessibleName(), 20, QFont::Bold, 255, Qt::AlignLeft));
    column->addSpacing(8);
    column->addWidget(makeCallLabel(AppTranslations::text(QStringLiteral("share_screen_subtitle")), 14,
                                    QFont::Normal, 184, Qt::AlignLeft));
    column->addSpacing(18);
    scroll_->setWidget(grid_);
    scroll_->setAccessibleName(AppTranslations::text(QStringLiteral("screens_and_windows")));
    // The grid follows the width of the viewport, so the two stretched columns share exactly the
    // room there is and no sideways scrolling is needed.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 60); border-radius: 4px; min-height: 32px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setSpacing(tileGap);
    // Two columns always, so a single source takes one of them.
    gridLayout_->setColumnStretch(0, 1);
    gridLayout_->setColumnStretch(1, 1);
    column->addWidget(scroll_, 1);
    // A way out for the pointer too, in every state of the sheet.
    cancel_ = new QToolButton(sheet_);
    cancel_->setObjectName(QStringLiteral("screenShareCancel"));
    cancel_->setFixedSize(36, 36);
    cancel_->setIconSize(QSize(18, 18));
    cancel_->setIcon(AppIcon::icon(AppIconGlyph::close, 18, Qt::white));
    cancel_->setCursor(Qt::PointingHandCursor);
    cancel_->setToolTip(AppTranslations::text(QStringLiteral("cancel")));
    cancel_->setAccessibleName(cancel_->toolTip());
    cancel_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; background: rgba(255, 255, 255, 28); }"
                                          "QToolButton:hover { background: rgba(255, 255, 255, 48); }"
                                          "QToolButton:focus { border: 2px solid white; }"));
    connect(cancel_, &QToolButton::clicked, this, &ScreenSharePicker::dismiss);
    hide();
    // The overlay is not in a layout of the parent, so it watches the parent's resize events to
    // keep covering it.
    if (parent)
        parent->installEventFilter(this);
}

void ScreenSharePicker::open()
{
    // Cards from an earlier opening stay in the grid until showSources() runs; the pending state
    // hides them meanwhile.
    setState(State::pending);
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    setFocus();
}

int ScreenSharePicker::cardCount() const
{
    // Counts the card objects under the grid, so the number is right only once replaced cards are
    // really deleted.
    return int(grid_->findChildren<ScreenShareSourceCard*>().size());
}

QRect ScreenSharePicker::sheetGeometry() const
{
    return sheet_->geometry();
}

void ScreenSharePicker::showSources(const QList<ScreenCaptureSourceInfo>& sources)
{
    // takeAt() hands over the layout item but leaves its widget alive, so both are deleted. This
    // happens at once, not later, because relayout() counts the cards that are children of the
    // grid.
    while (QLayoutItem* item = gridLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < sources.size(); ++i) {
        auto* card = new ScreenShareSourceCard(sources.at(i), grid_);
        // The lambda holds its own copy of the source, so it does not depend on the caller's list.
        // It hides the overlay directly rather than through dismiss(), so a choice does not also
        // emit dismissed.
        connect(card, &QAbstractButton::clicked, this, [this, source = sources.at(i)] {
            hide();
            Q_EMIT sourceChosen(source);
        });
        // Cards fill the grid row by row: index 3 goes to row 1, column 1.
        gridLayout_->addWidget(card, i / 2, i % 2);
    }
    setState(sources.isEmpty() ? State::empty : State::sources);
}

void ScreenSharePicker::setState(State state)
{
    // The state is stored first because relayout() reads it to choose the height.
    state_ = state;
    spinner_->setVisible(state == State::pending);
    empty_->setVisible(state == State::empty);
    listing_->setVisible(state == State::sources);
    relayout();
}

void ScreenSharePicker::relayout()
{
    // The sheet leaves 20 pixels at each side until it reaches its maximum: an overlay 600 wide
    // gives 560, one 1000 wide gives 640.
    const int width = qMin(maxWidth, qMax(0, this->width() - 2 * insetSide));
    int height = pendingHeight;
    if (state_ == State::empty)
        height = emptyHeight;
    if (state_ == State::sources) {
        // 48 is the listing's left and right margin together. At a sheet width of 640 a tile is
        // (640 - 48 - 14) / 2 = 289 wide and 275 high. Three cards need two rows, so the grid is 2
        // * 275 + 14 = 564 high.
        const int tileWidth = qMax(1, (width - 48 - tileGap) / 2);
        const int rows = (cardCount() + 1) / 2;
        const int gridHeight = rows * int(tileWidth / 1.05) + qMax(0, rows - 1) * tileGap;
        // The sum follows the listing from top to bottom: margin, title, gap, subtitle, gap, grid,
        // margin. The grid of 564 gives 686, which is cut to 640, and the rest scrolls.
        height = qMin(maxHeight, 24 + 28 + 8 + 20 + 18 + gridHeight + 24);
        for (auto* card : grid_->findChildren<ScreenShareSourceCard*>())
            card->setFixedHeight(int(tileWidth / 1.05));
    }
    // A low window shrinks the sheet further: at a height of 500 it gets at most 500 - 20 - 28 =
    // 452. The inner qMax keeps the limit from going negative.
    height = qMin(height, qMax(0, this->height() - insetSide - insetBottom));
    sheet_->setGeometry((this->width() - width) / 2, this->height() - insetBottom - height, width, height);
    // The spinner, notice, listing and button are children of the sheet, so they are placed in its
    // coordinates, not the overlay's.
    const QRect inner = sheet_->rect();
    spinner_->move(inner.center() - QPoint(spinner_->width() / 2, spinner_->height() / 2));
    empty_->setGeometry(inner.adjusted(24, 0, -24, 0));
    listing_->setGeometry(inner);
    // The button is positioned by hand and no layout mirrors it, so right-to-left is handled here.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    cancel_->move(rtl ? inner.left() + 16 : inner.right() - 16 - cancel_->width(), inner.top() + 16);
    // The listing covers the whole sheet and would otherwise lie over the button and take its
    // clicks.
    cancel_->raise();
}

void ScreenSharePicker::resizeEvent(QResizeEvent*)
{
    relayout();
}

bool ScreenSharePicker::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden overlay can ignore the resize because open() takes the parent's size again. The
    // event is passed on, so the parent still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ScreenSharePicker::dismiss()
{
    // A call while already hidden emits nothing, so one closing gives one dismissed signal.
    if (!isVisible())
        return;
    hide();
    Q_EMIT dismissed();
}

void ScreenSharePicker::mousePressEvent(QMouseEvent* event)
{
    // Presses on the sheet that no child takes also end up here, and the geometry test keeps them
    // from closing it. The event stays accepted, so it does not travel on to the parent.
    if (!sheet_->geometry().contains(event->position().toPoint()))
        dismiss();
}

void ScreenSharePicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    // Other keys go to the base class, which lets them pass on to the parent.
    QWidget::keyPressEvent(event);
}

void ScreenSharePicker::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 110));
}
