/*
 * Lays out a row of action tiles for a contact and reports taps as signals. valuesFor() reduces a
 * conversation to a few flags; the constructor creates the tiles and the optional menu from them,
 * and setValues() later applies changes that need no different set of tiles, returning false when
 * the owner must build a new row. Geometry is computed by hand: tileRects() serves both
 * heightForWidth() and resizeEvent(), so the height asked for and the placement agree.
 */
#include "features/messenger/presentation/contact_info/info_action_row.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/contact_info/info_action_tile.h"
#include "translations/app_translations.h"

#include <QMenu>

InfoActionRow::InfoActionRow(const Values& values, QWidget* parent) : QWidget(parent), values_(values) {
    // The tiles may wrap to further rows, so the height depends on the width; the flag makes
    // layouts ask heightForWidth() for it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const auto t = [](const char* key) { return AppTranslations::text(QString::fromLatin1(key)); };
    if (values.showProfile)
        connect(addTile(QStringLiteral("profileTile"), AppIconGlyph::person, t("profile")), &InfoActionTile::tapped, this,
                &InfoActionRow::profileRequested);
    InfoActionTile* call = addTile(QStringLiteral("callTile"), AppIconGlyph::call, t("call"));
    InfoActionTile* video = addTile(QStringLiteral("videoTile"), AppIconGlyph::videoCall, t("video"));
    connect(call, &InfoActionTile::tapped, this, &InfoActionRow::audioCallRequested);
    connect(video, &InfoActionTile::tapped, this, &InfoActionRow::videoCallRequested);
    if (!values.showMore) {
        // Without the menu block_ stays unset, and applyBusyValues() stops after the tiles.
        applyBusyValues();
        return;
    }

    InfoActionTile* more = addTile(QStringLiteral("moreTile"), AppIconGlyph::more, t("more"));
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("contactMoreMenu"));
    // A reader meeting the pop-up hears whose it is.
    menu_->setAccessibleName(t("more"));
    menu_->setTitle(t("more"));
    // Rows 48 pixels high, in the panel's palette.
    menu_->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 10px; padding: 4px; }"
                                        " QMenu::item { color: %3; padding: 14px 22px 14px 12px; border-radius: 8px; }"
                                        " QMenu::item:selected { background: %4; }"
                                        " QMenu::item:disabled { color: %5; }"
                                        " QMenu::icon { padding-left: 10px; }")
                             .arg(AppNeutralColors::panelCard(values.isDark).name(),
                                  AppNeutralColors::border(values.isDark).name(),
                                  AppNeutralColors::strongText(values.isDark).name(),
                                  AppNeutralColors::raisedSurface(values.isDark).name(),
                                  AppNeutralColors::mutedText(values.isDark).name()));
    const QColor muted = AppNeutralColors::mutedText(values.isDark);
    QAction* report = menu_->addAction(AppIcon::icon(AppIconGlyph::report, 20, muted), t("report"));
    report->setObjectName(QStringLiteral("reportAction"));
    // Created without text or icon: applyBusyValues() fills in both, so it has to run after this
    // action exists.
    block_ = menu_->addAction(QString());
    block_->setObjectName(QStringLiteral("toggleBlockAction"));
    connect(report, &QAction::triggered, this, &InfoActionRow::reportRequested);
    connect(block_, &QAction::triggered, this, &InfoActionRow::toggleBlockRequested);
    connect(more, &InfoActionTile::tapped, this, &InfoActionRow::openMenu);
    applyBusyValues();
}

// A false result leaves values_ untouched, and the caller is expected to replace the row. The
// palette is among the refused changes because tiles and menu take their colours when they are
// created.
bool InfoActionRow::setValues(const Values& values) {
    if (values.showProfile != values_.showProfile || values.showMore != values_.showMore ||
        values.isDark != values_.isDark)
        return false;
    if (values == values_) return true;
    values_ = values;
    applyBusyValues();
    return true;
}

// Changes the existing tiles and action in place, so an open menu switches from block to unblock
// without being closed. A tile that was not created is skipped.
void InfoActionRow::applyBusyValues() {
    if (InfoActionTile* call = tile(QStringLiteral("callTile"))) call->setInert(values_.callsInert);
    if (InfoActionTile* video = tile(QStringLiteral("videoTile"))) video->setInert(values_.callsInert);
    if (InfoActionTile* more = tile(QStringLiteral("moreTile"))) more->setInert(values_.isUpdatingBlock);
    if (!block_) return;
    const bool unblock = values_.blockedByMe;
    const auto t = [](const char* key) { return AppTranslations::text(QString::fromLatin1(key)); };
    block_->setIcon(AppIcon::icon(unblock ? AppIconGlyph::unblockUser : AppIconGlyph::blockUser, 20,
                                  unblock ? AppColors::messengerAccentFor(values_.isDark)
                                          : AppNeutralColors::error(values_.isDark)));
    block_->setText(unblock ? t("unblock") : t("block"));
    block_->setEnabled(!values_.isUpdatingBlock);
}

InfoActionRow::Values InfoActionRow::valuesFor(const ChatConversationDetails& c, bool isStartingCall,
                                               bool isUpdatingBlock, bool isDark) {
    Values v;
    const bool group = c.multipleRecipients();
    // A profile address is enough for anyone, while a user name counts just outside groups: a
    // group with a user name and no address gets no profile tile, a single contact with the same
    // values does.
    v.showProfile = !c.profileUrl().trimmed().isEmpty() || (!group && !c.userName().trimmed().isEmpty());
    v.showMore = !group && !c.userId().trimmed().isEmpty();
    // Both call tiles go inert together, either while a call is starting or while the conversation
    // is blocked.
    v.callsInert = isStartingCall || c.isBlocked();
    v.isUpdatingBlock = isUpdatingBlock;
    v.blockedByMe = c.blockedByMe();
    v.isDark = isDark;
    return v;
}

QList<QRect> InfoActionRow::tileRects(int width, int count) {
    QList<QRect> rects;
    if (count <= 0) return rects;
    const int columns = qMin(count, 4);
    // Integer division may leave up to columns - 1 pixels free at the end. If gap were 10, four
    // tiles in 330 pixels would be (330 - 30) / 4 = 75 wide, starting at 0, 85, 170 and 255; a
    // fifth would start the second row at 0.
    const int tileWidth = columns > 1 ? (width - gap * (columns - 1)) / columns : width;
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        rects.append(QRect(column * (tileWidth + gap), row * (InfoActionTile::tileHeight + gap), tileWidth,
                           InfoActionTile::tileHeight));
    }
    return rects;
}

InfoActionTile* InfoActionRow::tile(const QString& objectName) const {
    for (InfoActionTile* t : tiles_) {
        if (t->objectName() == objectName) return t;
    }
    return nullptr;
}

int InfoActionRow::heightForWidth(int width) const {
    const QList<QRect> rects = tileRects(width, int(tiles_.size()));
    // QRect::bottom() is the last pixel inside the rectangle, so a single row reaches tileHeight -
    // 1 and needs the 1 added. The last tile lies in the lowest row.
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

// Reads values_, which must be set before the first call. The order of the calls is the order of
// the tiles in the row.
InfoActionTile* InfoActionRow::addTile(const QString& name, AppIconGlyph glyph, const QString& label) {
    auto* tile = new InfoActionTile(glyph, label, values_.isDark, this);
    tile->setObjectName(name);
    tiles_.append(tile);
    return tile;
}

void InfoActionRow::openMenu() {
    InfoActionTile* more = tile(QStringLiteral("moreTile"));
    if (!menu_ || !more || values_.isUpdatingBlock) return;
    // Under the tile, its end edge on the tile's, so it stays inside a side column.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Left to right, a 75-pixel tile and a 200-pixel menu give an x of -125, which lines up their
    // right edges. Right to left, x is 0 and the left edges meet.
    menu_->popup(more->mapToGlobal(QPoint(rtl ? 0 : more->width() - menu_->sizeHint().width(), more->height())));
}

void InfoActionRow::resizeEvent(QResizeEvent*) {
    const QList<QRect> rects = tileRects(width(), int(tiles_.size()));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < tiles_.size(); ++i) {
        QRect r = rects[i];
        // Mirrors the tile within the row. right() is the last pixel inside, hence the extra 1: in
        // a width of 330, a tile covering 0 to 74 moves to 330 - 74 - 1 = 255.
        if (rtl) r.moveLeft(width() - r.right() - 1);
        tiles_[i]->setGeometry(r);
    }
}
