/*
 * Shows the user's avatar, name and status with an application menu, as a bordered card when wide
 * or as a single avatar button when compact. New values restyle the same child widgets and move
 * the avatar between the row and the button. The menu is built afresh from the current values on
 * each opening, and each entry carries a string key. A chosen key is turned into a signal; the
 * tile does not change its own values then, so the result shows once it comes back through
 * setValues.
 */
#include "features/messenger/presentation/navigation/sidebar_profile_tile.h"

#include "core/theme/plain_tool_tip.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/navigation/profile_menu_toggle_row.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

SidebarProfileTile::SidebarProfileTile(QWidget* parent)
    : QWidget(parent), avatar_(new MessengerAvatar), texts_(new QWidget), name_(new ElidedLabel), status_(new QLabel),
      dot_(new QLabel), menuButton_(new QToolButton) {
    setObjectName(QStringLiteral("sidebarProfileTile"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    layout->addWidget(avatar_);
    auto* textLayout = new QVBoxLayout(texts_);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(2);
    textLayout->addWidget(name_);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    // Plain text keeps a status that looks like markup from being rendered as rich text.
    status_->setTextFormat(Qt::PlainText);
    statusRow->addWidget(status_);
    dot_->setFixedSize(8, 8);
    dot_->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(AppNeutralColors::online().name()));
    statusRow->addWidget(dot_);
    statusRow->addStretch();
    textLayout->addLayout(statusRow);
    // The texts take all spare width, which holds the menu button at the end edge in the wide
    // tile.
    layout->addWidget(texts_, 1);
    menuButton_->setObjectName(QStringLiteral("appMenuButton"));
    menuButton_->setAutoRaise(true);
    menuButton_->setCursor(Qt::PointingHandCursor);
    menuButton_->setIconSize(QSize(20, 20));
    layout->addWidget(menuButton_);
    connect(menuButton_, &QToolButton::clicked, this, &SidebarProfileTile::openMenu);
    // Must come last, as it touches the widgets and the layout set up above; it gives the tile a
    // complete look from the default values.
    setValues(values_);
}

// May be called repeatedly and in either shape: each branch below sets the button size, margins
// and alignment again, so nothing of the other shape remains. The menu button's translated tip is
// set here too, so a language change reaches it with the next call.
void SidebarProfileTile::setValues(const Values& values) {
    values_ = values;
    const int avatarSize = 42;
    avatar_->setValues({values.displayName, qreal(avatarSize), messengerAccentFromSeed(values.displayName), true, false,
                        values.pictureUrl},
                       values.isDark);
    // The compact tile hides the name, so the avatar's tooltip tells it; the empty string clears
    // that tooltip when the tile is wide again.
    avatar_->setToolTip(values.isCompact ? PlainToolTip::of(values.displayName) : QString());
    name_->setFullText(values.displayName);
    status_->setText(values.statusLabel);
    texts_->setVisible(!values.isCompact);
    const QString menuTip = AppTranslations::text(QStringLiteral("app_menu"));
    menuButton_->setToolTip(menuTip);
    menuButton_->setAccessibleName(menuTip);
    if (values.isCompact) {
        // The whole tile is the menu button: the avatar drawn inside it.
        menuButton_->setIcon(QIcon());
        // 42 + 8 gives a 50 px square, and the avatar placed at 4, 4 leaves an even 4 px rim for
        // the hover and focus look.
        menuButton_->setFixedSize(avatarSize + 8, avatarSize + 8);
        // A new parent takes the avatar out of the row's layout, so its position is set by hand
        // from here on.
        avatar_->setParent(menuButton_);
        avatar_->move(4, 4);
        avatar_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // Changing the parent hides a widget, so it has to be shown again.
        avatar_->show();
        layout()->setContentsMargins(0, 8, 0, 8);
        static_cast<QHBoxLayout*>(layout())->setAlignment(menuButton_, Qt::AlignHCenter);
    } else {
        // The parent tells whether the avatar is still inside the button. If so, inserting it at
        // index 0 makes it the tile's child again and puts it ahead of the texts; otherwise it
        // already has its place.
        if (avatar_->parent() != this) static_cast<QHBoxLayout*>(layout())->insertWidget(0, avatar_);
        menuButton_->setFixedSize(32, 32);
        layout()->setContentsMargins(8, 8, 8, 8);
        static_cast<QHBoxLayout*>(layout())->setAlignment(menuButton_, {});
    }
    applyLook();
}

void SidebarProfileTile::applyLook() {
    const bool dark = values_.isDark;
    name_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 14px;")
                             .arg(AppNeutralColors::strongText(dark).name()));
    status_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(AppNeutralColors::mutedText(dark).name()));
    menuButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 8px; }"
                                              "QToolButton:hover { background: rgba(128, 128, 128, 30); }"
                                              "QToolButton:focus { border: 2px solid %1; }")
                                   .arg(AppColors::messengerAccentFor(dark).name()));
    // In compact form the icon stays empty, as setValues left it, because the avatar fills the
    // button.
    if (!values_.isCompact)
        menuButton_->setIcon(AppIcon::icon(AppIconGlyph::more, 20, AppNeutralColors::mutedText(dark)));
    update();
}

// The entries' data strings are what handleMenuSelection compares, so a new entry needs a key here
// and a branch there. Ticks and the muting state are taken from values_ at the time of building.
QMenu* SidebarProfileTile::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("appMenu"));
    menu->setAccessibleName(AppTranslations::text(QStringLiteral("app_menu")));
    const bool dark = values_.isDark;
    QColor selected = AppNeutralColors::mutedText(dark);
    // The alpha survives only because the colour is written as HexArgb below; the plain name()
    // form drops it and would give a solid highlight.
    selected.setAlphaF(0.12);
    // The chosen theme carries a tick and the primary colour; the others no box. Style sheet
    // sides do not mirror, so the paddings follow the direction here.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // A popup is a window of its own: it reads the way its tile does.
    menu->setLayoutDirection(layoutDirection());
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 6px; }"
                                       "QMenu::item { padding: 8px %6 8px %7; min-width: 150px; }"
                                       "QMenu::item:selected { background: %4; }"
                                       "QMenu::item:checked { color: %5; font-weight: 700; }"
                                       "QMenu::indicator { width: 0px; }"
                                       "QMenu::icon { %8: 6px; }"
                                       "QMenu::separator { height: 1px; background: %3; margin: 6px 4px; }")
                            .arg(AppNeutralColors::raisedSurface(dark).name(), AppNeutralColors::strongText(dark).name(),
                                 AppNeutralColors::border(dark).name(), selected.name(QColor::HexArgb),
                                 AppColors::brandPrimary().name(), rtl ? QStringLiteral("10px") : QStringLiteral("18px"),
                                 rtl ? QStringLiteral("18px") : QStringLiteral("10px"),
                                 rtl ? QStringLiteral("padding-right") : QStringLiteral("padding-left")));
    // A transparent icon of the tick's size keeps the unticked words in line with the ticked ones.
    QPixmap none(18, 18);
    none.fill(Qt::transparent);
    const QIcon tick = AppIcon::icon(AppIconGlyph::check, 18, AppColors::brandPrimary());
    const auto addTheme = [&](const QString& value, AppThemeMode mode) {
        QAction* action = menu->addAction(AppTranslations::forMnemonic(AppTranslations::text(value)));
        action->setData(value);
        action->setCheckable(true);
        // Has to precede the icon, which is chosen by isChecked().
        action->setChecked(values_.themeMode == mode);
        // An icon, not a glyph in the text: the entry's name stays its word for a screen reader,
        // and a mirrored menu draws the icon at its start side.
        action->setIcon(action->isChecked() ? tick : QIcon(none));
    };
    addTheme(QStringLiteral("light"), AppThemeMode::light);
    addTheme(QStringLiteral("system"), AppThemeMode::system);
    addTheme(QStringLiteral("dark"), AppThemeMode::dark);
    menu->addSeparator();
    auto* dnd = new QWidgetAction(menu);
    dnd->setData(QStringLiteral("dnd"));
    const QString dndTitle = AppTranslations::text(QStringLiteral("do_not_disturb"));
    dnd->setText(dndTitle);
    // The menu's item is what a screen reader meets: it carries the switch's state.
    dnd->setCheckable(true);
    dnd->setChecked(values_.doNotDisturb);
    // Made without a parent because the widget action takes ownership of its default widget.
    auto* row = new ProfileMenuToggleRow(dndTitle, values_.doNotDisturb, values_.isDark, nullptr, layoutDirection());
    dnd->setDefaultWidget(row);
    // The row receives the click itself, so it has to trigger its action for the choice to reach
    // the menu's triggered signal.
    connect(row, &ProfileMenuToggleRow::clicked, dnd, &QAction::trigger);
    menu->addAction(dnd);
    menu->addSeparator();
    for (const QString& value : {QStringLiteral("accounts"), QStringLiteral("signout")}) {
        // The entry's data is "signout" while its translation key is "sign_out"; the selection
        // handler knows only the former.
        const QString key = value == u"signout" ? QStringLiteral("sign_out") : value;
        QAction* action = menu->addAction(AppTranslations::forMnemonic(AppTranslations::text(key)));
        action->setData(value);
    }
    connect(menu, &QMenu::triggered, this, [this, menu](QAction* action) {
        // The key is copied out before closing, since openMenu makes the menu delete itself on
        // close and its actions go with it. The explicit close matters for the muting row, whose
        // trigger() call does not dismiss a popup by itself.
        const QString value = action->data().toString();
        menu->close();
        handleMenuSelection(value);
    });
    return menu;
}

void SidebarProfileTile::openMenu() {
    if (menu_) menu_->deleteLater();
    menu_ = buildMenu(this);
    // Each menu serves one showing, so the next opening picks up the current theme, language and
    // muting state.
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPoint at;
    if (values_.isCompact) {
        // Beside the tile.
        at = rtl ? mapToGlobal(QPoint(-menu_->sizeHint().width(), 0)) : mapToGlobal(QPoint(width(), 0));
        // Lines up the bottom edges, so the menu grows upwards: with a menu 260 high and a tile 66
        // high it starts 194 above the tile's top.
        at.ry() -= menu_->sizeHint().height() - height();
    } else {
        // From the button's leading edge into the window; above it when the screen has no
        // room below.
        const QSize size = menu_->sizeHint();
        // Right to left, the right edges meet: a button 32 wide and a menu 200 wide give x = -168.
        const int x = rtl ? menuButton_->width() - size.width() : 0;
        at = menuButton_->mapToGlobal(QPoint(x, menuButton_->height()));
        const QScreen* screen = menuButton_->screen();
        // With the menu's top at 900, a height of 260 and the available area ending at 1039, 1160
        // is past the end and the menu goes above the button. Without a screen it stays below.
        if (screen && at.y() + size.height() > screen->availableGeometry().bottom())
            at = menuButton_->mapToGlobal(QPoint(x, -size.height()));
    }
    menu_->popup(at);
}

// Muting sends the opposite of values_.doNotDisturb rather than the action's own checked state,
// which the trigger has already flipped. An unknown key emits nothing.
void SidebarProfileTile::handleMenuSelection(const QString& value) {
    if (value == u"light") Q_EMIT themeModeChanged(AppThemeMode::light);
    else if (value == u"system") Q_EMIT themeModeChanged(AppThemeMode::system);
    else if (value == u"dark") Q_EMIT themeModeChanged(AppThemeMode::dark);
    else if (value == u"dnd") Q_EMIT doNotDisturbChanged(!values_.doNotDisturb);
    else if (value == u"accounts") Q_EMIT accountsRequested();
    else if (value == u"signout") Q_EMIT signOutRequested();
}

void SidebarProfileTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The compact tile has no card of its own; the button and avatar are all that shows.
    if (values_.isCompact) return;
    painter.setPen(QPen(AppNeutralColors::border(values_.isDark), 1));
    painter.setBrush(AppNeutralColors::raisedSurface(values_.isDark));
    // The half-pixel inset centres the 1 px border on whole pixels, so it stays sharp and is not
    // cut off at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
