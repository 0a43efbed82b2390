/*
 * Shows one category's shared items in a modal card with a fixed header and a scrolling body. The
 * constructor builds the header once, connects the browser state's changed() to refresh(), draws
 * the opening state and only then starts the first load. From there control runs in a loop: a
 * click calls loadMore() on the state, the state emits changed(), and refresh() throws the old
 * body away and builds a new one from the state's current values. Only the count label, the scroll
 * area and the state outlive a rebuild; the content and its button are replaced each time.
 */
#include "features/messenger/presentation/contact_info/shared_content_dialog.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/contact_info/shared_content_browser_state.h"
#include "features/messenger/presentation/contact_info/shared_content_error_box.h"
#include "features/messenger/presentation/contact_info/shared_content_views.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/modal_scrim.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"
#include "features/messenger/presentation/shared/window_placement.h"

#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The category's icon on an accent-tinted 36-pixel tile.
class CategoryTile : public QWidget {
public:
    CategoryTile(AppIconGlyph glyph, bool dark, QWidget* parent) : QWidget(parent), glyph_(glyph), dark_(dark) {
        setFixedSize(36, 36);
    }

protected:
    // The 20-pixel glyph sits 8 pixels from each edge of the tile (8 + 20 + 8 = 36), drawn in the
    // full accent over the same accent at 16 percent.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = AppColors::messengerAccentFor(dark_);
        tint.setAlphaF(0.16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        AppIcon::paint(painter, QRectF(8, 8, 20, 20), glyph_, AppColors::messengerAccentFor(dark_));
    }

private:
    AppIconGlyph glyph_;
    bool dark_;
};

} // namespace

// The state is a child of the dialog and is deleted with it; its destructor then clears the alive
// flag, so a fetch still under way ends without reaching either object.
SharedContentDialog::SharedContentDialog(SharedContentCategory category, const ContactInfoPanelProps& panel,
                                         QWidget* parent)
    : RoundedCardDialog(radius, panel.isDark, parent), state_(new SharedContentBrowserState(category, panel, this)),
      count_(new QLabel(this)), scroll_(new TransparentScrollArea(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("sharedContentDialog"));
    setWindowTitle(SharedContentCategoryInfo::title(category));
    setAccessibleName(SharedContentCategoryInfo::title(category));
    scroll_->setAccessibleName(SharedContentCategoryInfo::title(category));
    const bool dark = panel.isDark;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(66);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(18, 0, 12, 0);
    row->setSpacing(12);
    row->addWidget(new CategoryTile(SharedContentCategoryInfo::icon(category), dark, header));
    auto* title = new ElidedLabel(header);
    title->setFullText(SharedContentCategoryInfo::title(category));
    title->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; font-size: 17px;").arg(AppNeutralColors::strongText(dark).name()));
    row->addWidget(title, 1);
    QColor pill = AppColors::messengerAccentFor(dark);
    count_->setObjectName(QStringLiteral("sharedCount"));
    // The pill is the text colour at alpha 40 of 255, about 16 percent. HexArgb is needed for the
    // background because the plain name() leaves the alpha out.
    count_->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 2px 10px; font-weight: 600;")
                              .arg(pill.name(), QColor(pill.red(), pill.green(), pill.blue(), 40).name(QColor::HexArgb)));
    row->addWidget(count_, 0, Qt::AlignVCenter);
    auto* close = new MessengerActionIcon({AppIconGlyph::close, dark, true, AppTranslations::text(QStringLiteral("close")), false}, header);
    close->setObjectName(QStringLiteral("closeSharedContent"));
    connect(close, &MessengerActionIcon::tapped, this, &QDialog::reject);
    row->addWidget(close);
    column->addWidget(header);

    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }") +
                           TransparentScrollArea::scrollBarStyle(dark));
    column->addWidget(scroll_, 1);
    // The connection comes before start() because the load reports its progress through changed()
    // alone. The direct refresh() fills the body for a start page too, for which start() does
    // nothing and no signal would come.
    connect(state_, &SharedContentBrowserState::changed, this, &SharedContentDialog::refresh);
    refresh();
    state_->start();
}

SharedContentDialog::~SharedContentDialog() = default;

QString SharedContentDialog::countText() const { return count_->text(); }

void SharedContentDialog::showEvent(QShowEvent* event) {
    // The inset counts for both sides, 56 pixels in each direction: a main window of 600 by 700
    // leaves 544 by 644, while one of 1000 by 1000 meets the limit of 620 by 720. The scrim is put
    // up only when the placement reports success.
    if (WindowPlacement::centreOverMainWindow(this, QSize(2 * inset, 2 * inset), QSize(maxWidth, maxHeight)))
        ModalScrim::coverWindowsWhileOpen(this);
    RoundedCardDialog::showEvent(event);
}

// Rebuilds the whole body from the state, so no widget has to be kept in step with a change.
// Pointers into the old body, such as content_ and loadMore_, are set anew here and must not be
// held across a changed().
void SharedContentDialog::refresh() {
    const SharedContentBrowserState& s = *state_;
    const bool dark = isDark();
    const SharedContentCategory category = s.category();
    count_->setText(QString::number(s.count()));
    const QList<ChatSharedItem> items = s.items();

    // Read before the old content is taken out, since the bar loses its range with it.
    const int scrolled = scroll_->verticalScrollBar()->value();
    // Deletion has to wait for the event loop: a click on the old button runs loadMore(), which
    // emits changed() before its first await, so this code can run while that button is still
    // delivering its click.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("sharedContentBody"));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(18, 4, 18, 18);
    column->setSpacing(14);
    SharedContentViews::Values values;
    values.category = category;
    values.items = items;
    // The loading view is for an empty list only; items already there stay visible.
    values.loading = s.isFirstLoadRunning() && items.isEmpty();
    values.loadingText = AppTranslations::text(QStringLiteral("loading_shared_") + SharedContentCategoryInfo::key(category));
    values.mediaColumns = 4;
    values.emptyMediaAsTiles = false;
    values.isDark = dark;
    column->addWidget(SharedContentViews::build(values, content_));
    // A reason made only of white space gets no box.
    if (s.error() && !s.error()->trimmed().isEmpty()) {
        auto* error = new SharedContentErrorBox(*s.error(), dark, content_);
        connect(error, &SharedContentErrorBox::retryRequested, state_, [this] {
            if (state_->hasMore()) state_->loadMore();
        });
        column->addWidget(error);
    }
    // The old button goes with the old body, so the pointer is cleared first and stays null when
    // there is no further page.
    loadMore_ = nullptr;
    if (s.hasMore()) {
        const bool loading = s.isLoadingMoreShown();
        loadMore_ = new QPushButton(
            AppTranslations::forMnemonic(AppTranslations::text(loading ? QStringLiteral("loading_ellipsis") : QStringLiteral("load_more"))),
            content_);
        loadMore_->setObjectName(QStringLiteral("loadMoreShared"));
        loadMore_->setIcon(AppIcon::icon(AppIconGlyph::arrowForward, 16, Qt::white, layoutDirection() == Qt::RightToLeft));
        // This also holds the button back during the panel's own category fetch, a case loadMore()
        // itself does not check. panelCategoryFetchEnded() emits changed() and so enables it
        // again.
        loadMore_->setEnabled(!loading);
        loadMore_->setCursor(Qt::PointingHandCursor);
        loadMore_->setMinimumHeight(40);
        loadMore_->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 12px; padding: 8px 18px;"
                           " font-weight: 600; } QPushButton:disabled { background: %2; }")
                .arg(AppColors::messengerAccentFor(dark).name(),
                     AppColors::messengerAccentFor(dark).darker(140).name()));
        if (loading) {
            // The spinner takes the arrow's place.
            loadMore_->setIcon(QIcon());
            // The added rule comes later in the sheet, so its left padding replaces the 18 pixels
            // above. The 42 are made of the spinner's offset of 18, its width of 16 and a gap of
            // 8.
            loadMore_->setStyleSheet(loadMore_->styleSheet() + QStringLiteral(" QPushButton { padding-left: 42px; }"));
            auto* spinner = new CircularProgressIndicator(loadMore_, 16, 2);
            spinner->setColor(Qt::white);
            // At the minimum height of 40 a 16-pixel spinner is centred 12 pixels from the top.
            spinner->move(18, 12);
        }
        connect(loadMore_, &QPushButton::clicked, state_, [this] { state_->loadMore(); });
        column->addWidget(loadMore_, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    // The cast holds because the constructor makes scroll_ a TransparentScrollArea; the member has
    // the base type, which lacks setContent().
    static_cast<TransparentScrollArea*>(scroll_)->setContent(content_);
    // A rebuild keeps the reader's place, once the new content has its height.
    QTimer::singleShot(0, scroll_, [bar = QPointer<QScrollBar>(scroll_->verticalScrollBar()), scrolled] {
        // The bar clamps the value to its range, so if the new content is shorter the view ends at
        // its bottom.
        if (bar) bar->setValue(scrolled);
    });
}
