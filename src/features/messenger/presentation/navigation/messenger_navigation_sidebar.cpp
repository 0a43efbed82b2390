/*
 * Lays out a fixed logo, a scrolling column of section items and a profile tile, and redraws them
 * from one props value. setProps() is the single way in: it skips equal props, resizes the logo,
 * matches the number of item widgets to the data, hands each its values and ends in retranslate(),
 * which also feeds the profile tile. A locale change enters at retranslate() directly and reuses
 * the stored props. Clicks and menu choices are forwarded as signals without changing the props
 * here.
 */
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"

#include "core/theme/app_logo.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/navigation/navigation_sidebar_item.h"
#include "features/messenger/presentation/navigation/sidebar_badge.h"
#include "features/messenger/presentation/navigation/sidebar_profile_tile.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

MessengerNavigationSidebar::MessengerNavigationSidebar(QWidget* parent)
    : QWidget(parent), logoTile_(new QWidget), logo_(new AppLogo(nullptr, QSize(36, 36))), scroll_(new TransparentScrollArea(Qt::Vertical)),
      itemsColumn_(new QWidget), itemsLayout_(new QVBoxLayout(itemsColumn_)), profile_(new SidebarProfileTile) {
    setObjectName(QStringLiteral("navigationSidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 18, 12, 12);
    layout->setSpacing(16);
    auto* logoLayout = new QHBoxLayout(logoTile_);
    logoLayout->setContentsMargins(6, 0, 6, 0);
    logoLayout->addWidget(logo_);
    logoLayout->addStretch();
    layout->addWidget(logoTile_);
    itemsLayout_->setContentsMargins(0, 0, 0, 0);
    itemsLayout_->setSpacing(6);
    // This trailing stretch keeps the items at the top; new items are inserted before it.
    itemsLayout_->addStretch();
    scroll_->setContent(itemsColumn_);
    layout->addWidget(scroll_, 1);
    layout->addWidget(profile_);

    connect(profile_, &SidebarProfileTile::themeModeChanged, this, &MessengerNavigationSidebar::themeModeChanged);
    connect(profile_, &SidebarProfileTile::doNotDisturbChanged, this, &MessengerNavigationSidebar::doNotDisturbChanged);
    connect(profile_, &SidebarProfileTile::accountsRequested, this, &MessengerNavigationSidebar::accountsRequested);
    connect(profile_, &SidebarProfileTile::signOutRequested, this, &MessengerNavigationSidebar::signOutRequested);
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this,
            &MessengerNavigationSidebar::retranslate);
    // Applies the default props once. They equal props_ already, so propsApplied_, still false, is
    // what lets this call past the equality check.
    setProps(props_);
}

// An index outside the list gives an empty string, which the items treat as no badge.
QString MessengerNavigationSidebar::badgeAt(int index) const {
    return index >= 0 && index < props_.items.size() ? SidebarBadge::textFor(props_.items[index].label, props_.unreadCount)
                                                     : QString();
}

void MessengerNavigationSidebar::setProps(const MessengerNavigationSidebarProps& props) {
    // A poll hands the same values again: nothing to lay out or paint.
    if (propsApplied_ && props == props_) return;
    propsApplied_ = true;
    props_ = props;
    logo_->setSettings(props.settings);
    // 36 high; the wide form gives a wordmark logo the width it needs to be read.
    logo_->setBox(props.isCompact ? QSize(54, 36) : QSize(132, 36));
    // Compact centres the logo; the wide form clears the alignment, so the logo starts at the
    // leading edge.
    static_cast<QHBoxLayout*>(logoTile_->layout())->setAlignment(logo_, props.isCompact ? Qt::AlignHCenter : Qt::Alignment());
    // Item 1 is the stretch added after the logo in the constructor, so that order must hold. In
    // compact form it shrinks to nothing, or it would push the logo off centre. A spacer's change
    // is not noticed by itself, hence the invalidate() below.
    static_cast<QHBoxLayout*>(logoTile_->layout())->itemAt(1)->spacerItem()->changeSize(
        props.isCompact ? 0 : 1, 0, props.isCompact ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    layout()->setContentsMargins(props.isCompact ? 8 : 12, 18, props.isCompact ? 8 : 12, 12);
    // Existing widgets are reused and the count is adjusted at the end alone, so the index
    // captured by each click handler stays right. Going from 5 items to 7 creates indexes 5 and 6;
    // going back deletes those two.
    while (items_.size() < props.items.size()) {
        auto* item = new NavigationSidebarItem(itemsColumn_);
        const int index = int(items_.size());
        item->setObjectName(QStringLiteral("sidebarItem%1").arg(index));
        connect(item, &NavigationSidebarItem::clicked, this, [this, index] { Q_EMIT sectionSelected(index); });
        itemsLayout_->insertWidget(index, item);
        items_.append(item);
    }
    while (items_.size() > props.items.size()) delete items_.takeLast();
    // Runs once both lists have the same length, which makes indexing props.items by i valid.
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setValues({props.items[i], i == props.selectedIndex, props.isCompact, props.isDark, badgeAt(i)});
    retranslate();
    layout()->invalidate();
    update();
}

// Besides the words, this passes the theme, compact form, picture and do-not-disturb state to the
// profile tile, so setProps() depends on it for more than translation. A missing user or an empty
// name shows the translated placeholder.
void MessengerNavigationSidebar::retranslate() {
    for (NavigationSidebarItem* item : std::as_const(items_)) item->retranslate();
    scroll_->setAccessibleName(AppTranslations::text(QStringLiteral("navigation")));
    const QString name = props_.sessionUser && !props_.sessionUser->userName.isEmpty()
                             ? props_.sessionUser->userName
                             : AppTranslations::text(QStringLiteral("unknown_user"));
    profile_->setValues({name, AppTranslations::text(QStringLiteral("online")), props_.isDark, props_.isCompact,
                         props_.sessionUser ? props_.sessionUser->userPicture.value_or(QString()) : QString(),
                         props_.themeMode, props_.doNotDisturb});
}

void MessengerNavigationSidebar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppNeutralColors::panelCard(props_.isDark));
}
