/*
 * Builds the column as a header row over a scrolling list and keeps it current. The constructor
 * ties the model and the delegate to the list once. After that, calls and theme come in through
 * setValues, and a locale change comes in through retranslate. The theme flag is held twice, here
 * for the column's background and in the delegate for the cards, so setValues changes both in one
 * step.
 */
#include "features/messenger/presentation/shell/recent_calls_column.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/shared/item_view_accessible.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"
#include "features/messenger/presentation/shell/recent_call_delegate.h"
#include "features/messenger/presentation/shell/recent_calls_model.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

// The labels and the list start without a parent and get one when their layout takes them in. The
// model and the delegate need this widget as parent, because a view does not take ownership of
// either.
RecentCallsColumn::RecentCallsColumn(QWidget* parent)
    : QWidget(parent), icon_(new QLabel), title_(new QLabel), list_(new QListView), model_(new RecentCallsModel(this)),
      delegate_(new RecentCallDelegate(this)) {
    setObjectName(QStringLiteral("recentCallsColumn"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 12, 12);
    layout->setSpacing(4);
    auto* header = new QWidget;
    header->setFixedHeight(50);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(10);
    icon_->setFixedSize(20, 20);
    headerLayout->addWidget(icon_);
    title_->setTextFormat(Qt::PlainText);
    headerLayout->addWidget(title_, 1);
    layout->addWidget(header);
    list_->setObjectName(QStringLiteral("recentCallsList"));
    // The cards are read, not pressed: no "toggle" that does nothing.
    ItemViewAccessible::enable(list_, {.press = false});
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    // Lets the view measure one card and use that size for the rest, which holds only while each
    // row has the same height.
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::TabFocus);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    layout->addWidget(list_, 1);
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this,
            &RecentCallsColumn::retranslate);
    // Runs last, since it styles the list and fills the model made above. The title is still empty
    // here, so the styling branch runs even though the theme flag already equals false.
    setValues({}, false);
}

void RecentCallsColumn::setValues(const QList<ChatCallHistoryItem>& calls, bool isDark) {
    model_->setItems(calls);
    // New calls alone skip the restyling; an empty title marks the first run, which must style
    // whatever the theme is.
    if (dark_ != isDark || title_->text().isEmpty()) {
        dark_ = isDark;
        delegate_->setDark(isDark);
        list_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; outline: none; }") +
                             TransparentScrollArea::scrollBarStyle(isDark));
        icon_->setPixmap(AppIcon::pixmap(AppIconGlyph::call, 20, AppColors::brandPrimary(), devicePixelRatioF()));
        title_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 700;")
                                  .arg(AppNeutralColors::strongText(isDark).name()));
        retranslate();
        // The delegate only stores its flag, so the visible cards need a repaint to show the new
        // colours.
        list_->viewport()->update();
        update();
    }
}

void RecentCallsColumn::retranslate() {
    title_->setText(AppTranslations::text(QStringLiteral("recent_calls")));
    list_->setAccessibleName(title_->text());
    model_->retranslate();
}

void RecentCallsColumn::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), AppNeutralColors::panelCard(dark_)); }
