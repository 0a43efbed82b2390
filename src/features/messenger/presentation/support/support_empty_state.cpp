/*
 * Builds a centred column of badge, title, message and button, whose sizes are fixed at
 * construction by the compact flag. The labels and button start without text, so setContent has to
 * fill them, and it can be called again to reuse the same widgets. A click on the button is passed
 * on as actionTriggered, leaving the response to the owner.
 */
#include "features/messenger/presentation/support/support_empty_state.h"

#include "features/messenger/presentation/support/support_icon_badge.h"

#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SupportEmptyState::SupportEmptyState(bool compact, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(compact ? 12 : 24, compact ? 12 : 24, compact ? 12 : 24, compact ? 12 : 24);
    layout->setSpacing(compact ? 8 : 12);
    // Pairs with the stretch added last: the two share the spare height and keep the column
    // vertically centred.
    layout->addStretch();
    badge_ = new SupportIconBadge(AppIconGlyph::ticket, compact ? 44 : 64, this);
    layout->addWidget(badge_, 0, Qt::AlignHCenter);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("emptyStateTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(compact ? 16 : 19);
    titleFont.setWeight(QFont::Bold);
    title_->setFont(titleFont);
    layout->addWidget(title_);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("emptyStateMessage"));
    message_->setProperty("supportRole", QStringLiteral("muted"));
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setMaximumWidth(420);
    // Not placed with an alignment: the column would then size the label for one line at its
    // own width and cut the wrapped lines off. Stretches centre it instead.
    auto* messageRow = new QHBoxLayout;
    messageRow->addStretch();
    // Factor 1 against the stretches' 0 lets the text widen first; only width beyond its 420
    // maximum goes to the sides.
    messageRow->addWidget(message_, 1);
    messageRow->addStretch();
    layout->addLayout(messageRow);
    action_ = new QPushButton(this);
    action_->setObjectName(QStringLiteral("emptyStateAction"));
    action_->setProperty("supportRole", QStringLiteral("primary"));
    action_->setCursor(Qt::PointingHandCursor);
    // Adds to the layout's own spacing, so the gap above the button is 8 + 2 = 10 when compact,
    // otherwise 12 + 6 = 18.
    layout->addSpacing(compact ? 2 : 6);
    layout->addWidget(action_, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(action_, &QPushButton::clicked, this, &SupportEmptyState::actionTriggered);
}

void SupportEmptyState::setContent(AppIconGlyph glyph, const QString& title, const QString& message,
                                   const QString& actionLabel) {
    badge_->setGlyph(glyph);
    title_->setText(title);
    message_->setText(message);
    // A blank message is hidden, so it takes no row height.
    message_->setVisible(!message.trimmed().isEmpty());
    action_->setText(AppTranslations::forMnemonic(actionLabel));
    // Assistive tools get the label as passed in, not the form prepared for the button's mnemonic
    // handling.
    action_->setAccessibleName(actionLabel);
    action_->setVisible(!actionLabel.isEmpty());
}

void SupportEmptyState::setDark(bool dark) { badge_->setDark(dark); }
