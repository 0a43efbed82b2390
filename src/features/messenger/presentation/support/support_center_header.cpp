/*
 * Builds the header row and turns what the ticket state reports into a count, a usable or disabled
 * refresh button and a busy or idle New ticket button. Clicks leave as signals, so the owner
 * decides what they start. Text, colours and state arrive by three separate calls: retranslate()
 * already runs in the constructor, but the refresh icon and the count's look are set only in
 * setDark(), so the owner has to call that once before the header is shown.
 */
#include "features/messenger/presentation/support/support_center_header.h"

#include "core/theme/app_icon.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/flow_layout.h"
#include "features/messenger/presentation/support/support_busy_button.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "features/messenger/presentation/support/support_icon_badge.h"
#include "features/messenger/presentation/support/support_look.h"
#include "features/messenger/presentation/support/support_pill.h"
#include "features/messenger/presentation/support/support_text.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

SupportCenterHeader::SupportCenterHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("supportCenterHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    badge_ = new SupportIconBadge(AppIconGlyph::help, 48, this);
    row->addWidget(badge_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("supportTitle"));
    title_->setTextFormat(Qt::PlainText);
    QFont bold = title_->font();
    bold.setPixelSize(22);
    bold.setWeight(QFont::Bold);
    title_->setFont(bold);
    titles->addWidget(title_);
    subtitle_ = new ElidedLabel(this);
    subtitle_->setObjectName(QStringLiteral("supportSubtitle"));
    subtitle_->setProperty("supportRole", QStringLiteral("muted"));
    titles->addWidget(subtitle_);
    // The stretch of 1 gives the titles the spare width, while the actions on the right get none
    // of it.
    row->addLayout(titles, 1);

    auto* actions = new QWidget(this);
    auto* flow = new FlowLayout(actions, 10, 8);
    count_ = new SupportPill(actions);
    count_->setObjectName(QStringLiteral("supportCountChip"));
    flow->addWidget(count_);
    refresh_ = new QToolButton(actions);
    refresh_->setObjectName(QStringLiteral("supportRefresh"));
    refresh_->setIconSize(QSize(20, 20));
    refresh_->setFixedSize(38, 38);
    refresh_->setCursor(Qt::PointingHandCursor);
    flow->addWidget(refresh_);
    newTicket_ = new SupportBusyButton(AppIconGlyph::plus, QStringLiteral("primary"), actions);
    newTicket_->setObjectName(QStringLiteral("supportNewTicket"));
    flow->addWidget(newTicket_);
    actions->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(actions, 0, Qt::AlignVCenter);
    connect(refresh_, &QToolButton::clicked, this, &SupportCenterHeader::refreshRequested);
    connect(newTicket_, &QPushButton::clicked, this, &SupportCenterHeader::newTicketRequested);
    retranslate();
}

// The bare number says what it counts.
void SupportCenterHeader::nameCount() {
    // The plural form needs a number, so a plus sign is taken out before parsing: "50+" picks the
    // form for 50, while the spoken text still says "50+". With no text the accessible name stays
    // as it was.
    if (!count_->text().isEmpty())
        count_->setAccessibleName(
            AppTranslations::countedText(CountedTexts::tickets, QString(count_->text()).remove(QLatin1Char('+')).toLongLong(),
                                         {{QStringLiteral("count"), count_->text()}}));
}

void SupportCenterHeader::retranslate() {
    title_->setText(supportText("help_support"));
    subtitle_->setFullText(supportText("support_center"));
    refresh_->setToolTip(supportText("refresh_tickets"));
    refresh_->setAccessibleName(supportText("refresh_tickets"));
    // The visible label goes through forMnemonic() because a push button reads an ampersand as a
    // shortcut mark; the accessible name takes the plain text.
    newTicket_->setText(AppTranslations::forMnemonic(supportText("new_ticket")));
    newTicket_->setAccessibleName(supportText("new_ticket"));
    // The count's name is a translated sentence, so a new language has to build it again from the
    // number already shown.
    nameCount();
}

void SupportCenterHeader::setDark(bool dark) {
    dark_ = dark;
    const SupportLook look = SupportLook::forDark(dark);
    badge_->setDark(dark);
    // Starts from the neutral pill and overrides only what makes the count stand out, so the
    // remaining fields follow the neutral look.
    SupportPill::Look chip = SupportPill::neutralLook(dark);
    chip.text = look.strongText;
    chip.icon = look.accent;
    chip.bold = true;
    chip.height = 32;
    chip.fontPixelSize = 13;
    count_->setLook(chip);
    refresh_->setIcon(AppIcon::icon(AppIconGlyph::refresh, 20, look.strongText));
    newTicket_->setInk(Qt::white, look.accent);
}

void SupportCenterHeader::showState(const SupportCenterState& state) {
    count_->setContent(AppIconGlyph::ticket, state.headerCount());
    // Has to come after setContent(), since nameCount() reads the number back from the pill.
    nameCount();
    refresh_->setEnabled(!state.isLoading());
    newTicket_->setBusy(state.isCreating());
}
