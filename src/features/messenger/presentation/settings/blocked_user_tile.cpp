/*
 * Builds one row for a blocked user and emits the whole user when its unblock button is clicked.
 * The constructor lays everything out from the values it is given, and there is no setter for the
 * user or the palette, so a change of either takes a new tile. The button carries the user id in
 * its object name, which tells the tiles' buttons apart.
 */
#include "features/messenger/presentation/settings/blocked_user_tile.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/settings/settings_button.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "translations/app_translations.h"

BlockedUserTile::BlockedUserTile(const ChatBlockedUser& user, bool unblocking, bool isDark, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("blockedUserTile"));
    // The id selector limits the background and border to this frame; rules without a selector
    // would also apply to the labels and the button inside.
    setStyleSheet(QStringLiteral("#blockedUserTile { background: %1; border: 1px solid %2; border-radius: 16px; }")
                      .arg(AppNeutralColors::raisedSurface(isDark).name(QColor::HexArgb),
                           AppNeutralColors::border(isDark).name(QColor::HexArgb)));
    const QString title = user.title();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    MessengerAvatarValues avatar;
    avatar.name = title;
    avatar.size = 44;
    // The seed is the shown title, not the user id, so two users with equal titles pass the same
    // seed.
    avatar.accent = messengerAccentFromSeed(title);
    avatar.imageUrl = user.userPicture();
    row->addWidget(new MessengerAvatar(avatar, isDark));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel;
    name->setFullText(title);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::strongText(isDark).name()));
    const QString userName = user.userName().trimmed();
    auto* handle = new ElidedLabel;
    // A blank user name would leave a bare "@", so a translated text stands in; "ann" is shown as
    // "@ann".
    handle->setFullText(userName.isEmpty() ? AppTranslations::text(QStringLiteral("blocked_users"))
                                           : QStringLiteral("@") + userName);
    handle->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::mutedText(isDark).name()));
    // A Latin name in a right-to-left window still lines up at the start.
    const Qt::Alignment start = Qt::AlignAbsolute | Qt::AlignVCenter
        | (QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    name->setAlignment(start);
    handle->setAlignment(start);
    texts->addWidget(name);
    texts->addWidget(handle);
    row->addLayout(texts, 1);

    const QString label = AppTranslations::text(QStringLiteral("unblock"));
    unblock_ = new SettingsButton(SettingsButton::Style::tonal, label, AppIconGlyph::blocked, isDark);
    unblock_->setObjectName(QStringLiteral("unblock:") + user.userId());
    // The visible label is the same word on each tile, so the accessible name adds whom it
    // concerns.
    unblock_->setAccessibleName(label + QStringLiteral(" ") + title);
    // setBusy only changes the look; disabling the button is what stops a second click.
    unblock_->setBusy(unblocking);
    unblock_->setEnabled(!unblocking);
    // The user is captured by value, since the constructor's reference may no longer be valid at
    // the time of a click.
    connect(unblock_, &QPushButton::clicked, this, [this, user] { Q_EMIT unblockRequested(user); });
    row->addWidget(unblock_);
}
