/*
 * Builds one account row once, from a copy of the account, and paints the rounded card behind it.
 * The constructor decides which pills and buttons exist, and clicks leave as signals without data,
 * so the listener has to know which account the tile stands for. setBusy can be called again and
 * again afterwards, but the account and the theme stay as given: a change of either takes a new
 * tile.
 */
#include "features/messenger/presentation/navigation/connected_account_tile.h"

#include "core/chat/chat_json_reader.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/navigation/account_status_badge.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

ConnectedAccountTile::ConnectedAccountTile(const ConnectedAccount& account, bool isDark, QWidget* parent)
    : QWidget(parent), account_(account), dark_(isDark) {
    setObjectName(QStringLiteral("connectedAccountTile"));
    const QString title = account.title();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    layout->addWidget(new MessengerAvatar(
        {title, 48, messengerAccentFromSeed(title), account.isCurrent, false, account.picture}, isDark));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel;
    name->setObjectName(QStringLiteral("accountTitle"));
    name->setFullText(title);
    name->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 15px;")
                            .arg(AppNeutralColors::strongText(isDark).name()));
    texts->addWidget(name);
    auto* handle = new ElidedLabel;
    handle->setObjectName(QStringLiteral("accountSubtitle"));
    handle->setFullText(subtitleFor(account));
    handle->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(AppNeutralColors::mutedText(isDark).name()));
    texts->addWidget(handle);
    // The pill row is created only when there is a pill to hold, so other tiles get no extra
    // spacing under the subtitle. A current master account shows both pills.
    if (account.isCurrent || account.isMaster) {
        auto* pills = new QHBoxLayout;
        pills->setSpacing(6);
        if (account.isCurrent)
            pills->addWidget(new AccountStatusBadge(AppTranslations::text(QStringLiteral("current_account")), isDark));
        if (account.isMaster)
            pills->addWidget(new AccountStatusBadge(AppTranslations::text(QStringLiteral("master_account")), isDark));
        pills->addStretch();
        texts->addLayout(pills);
    }
    // The text column takes the spare width, which pushes the buttons to the end edge.
    layout->addLayout(texts, 1);
    // A button exists only when the account allows its action; otherwise its pointer stays null,
    // which setBusy and callers of the getters have to allow for.
    if (account.switchable) {
        switch_ = new MessengerButton(MessengerButton::Variant::filled);
        switch_->setObjectName(QStringLiteral("switchAccount"));
        switch_->setLabel(AppTranslations::text(QStringLiteral("switch_account")));
        // Several accounts' buttons read apart: each names its account.
        switch_->setAccessibleName(
            AppTranslations::text(QStringLiteral("switch_to_account"), {{QStringLiteral("name"), title}}));
        switch_->setMinimumFace(QSize(86, 40));
        connect(switch_, &MessengerButton::clicked, this, &ConnectedAccountTile::switchRequested);
        layout->addWidget(switch_);
    }
    if (account.removable) {
        remove_ = new MessengerButton(MessengerButton::Variant::danger);
        remove_->setObjectName(QStringLiteral("removeAccount"));
        remove_->setIcon(AppIconGlyph::trash);
        remove_->setMinimumFace(QSize(40, 40));
        remove_->setDark(isDark);
        remove_->setToolTip(AppTranslations::text(QStringLiteral("remove_account")));
        remove_->setAccessibleName(
            AppTranslations::text(QStringLiteral("remove_named_account"), {{QStringLiteral("name"), title}}));
        connect(remove_, &MessengerButton::clicked, this, &ConnectedAccountTile::removeRequested);
        layout->addWidget(remove_);
    }
    if (account.revokeAvailable) {
        revoke_ = new MessengerButton(MessengerButton::Variant::text);
        revoke_->setObjectName(QStringLiteral("revokeAccount"));
        revoke_->setLabel(AppTranslations::text(QStringLiteral("revoke_account")));
        // The bare word does not say what goes: the connection to the master account.
        revoke_->setToolTip(AppTranslations::text(QStringLiteral("revoke_connection")));
        revoke_->setAccessibleName(AppTranslations::text(QStringLiteral("revoke_connection")));
        connect(revoke_, &MessengerButton::clicked, this, &ConnectedAccountTile::revokeRequested);
        layout->addWidget(revoke_);
    }
}

// The user name is trimmed, so " ann " gives "@ann", while the e-mail is passed on as it stands.
// Each blank check comes before the value is read.
QString ConnectedAccountTile::subtitleFor(const ConnectedAccount& account) {
    if (!ChatJsonReader::isBlank(account.userName)) return QStringLiteral("@") + ChatJsonReader::trimmed(account.userName);
    if (!ChatJsonReader::isBlank(account.userEmail)) return *account.userEmail;
    return AppTranslations::text(QStringLiteral("connected_account"));
}

// With only removing set, both buttons are disabled but the switch button shows no spinner.
// Revoking is separate: it neither blocks the other two nor is blocked by them.
void ConnectedAccountTile::setBusy(bool switching, bool removing, bool revoking) {
    const bool accountBusy = switching || removing;
    if (switch_) {
        switch_->setEnabled(!accountBusy);
        switch_->setBusy(switching);
    }
    if (remove_) remove_->setEnabled(!accountBusy);
    if (revoke_) {
        revoke_->setEnabled(!revoking);
        revoke_->setBusy(revoking);
    }
}

void ConnectedAccountTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = AppNeutralColors::border(dark_);
    QColor fill = AppNeutralColors::raisedSurface(dark_);
    // The current account's card is painted in two passes: the raised surface first without an
    // outline, then the translucent brand tint with the border. With the tint alone, whatever lies
    // behind the tile would show through.
    if (account_.isCurrent) {
        border = AppColors::brandPrimary();
        border.setAlphaF(0.45);
        QColor tint = AppColors::brandPrimary();
        tint.setAlphaF(dark_ ? 0.12 : 0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        fill = tint;
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The 1 px pen is centred on the path, so the half-pixel inset keeps the whole stroke inside:
    // a tile 100 px wide gets a path from 0.5 to 99.5, and the line covers 0 to 1 and 99 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
