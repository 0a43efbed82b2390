/*
 * Stacks a title row, an HTML body and an author line in a card. The labels show their strings as
 * plain text, while the body alone accepts HTML and hands it to SupportHtmlText to be sanitised.
 * The card can be filled again through setContent; setDark is separate and must run once before
 * the ticket icon appears.
 */
#include "features/messenger/presentation/support/support_message_card.h"

#include "core/theme/app_icon.h"
#include "features/messenger/presentation/support/support_html_text.h"
#include "features/messenger/presentation/support/support_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SupportMessageCard::SupportMessageCard(RemoteImageProvider* images, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("supportMessageCard"));
    setProperty("supportRole", QStringLiteral("card"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    icon_ = new QLabel(this);
    // The fixed size holds the icon's place, so the title doesn't shift when setDark supplies the
    // pixmap.
    icon_->setFixedSize(18, 18);
    top->addWidget(icon_);
    title_ = new QLabel(this);
    // QLabel guesses the format by default, and a title that looks like HTML would be rendered as
    // markup.
    title_->setTextFormat(Qt::PlainText);
    QFont bold = title_->font();
    bold.setPixelSize(14);
    bold.setWeight(QFont::Bold);
    title_->setFont(bold);
    // The stretch gives the title the spare width, which pushes the time to the end of the row.
    top->addWidget(title_, 1);
    time_ = new QLabel(this);
    time_->setTextFormat(Qt::PlainText);
    time_->setProperty("supportRole", QStringLiteral("muted"));
    top->addWidget(time_);
    layout->addLayout(top);
    body_ = new SupportHtmlText(images, this);
    layout->addWidget(body_);
    author_ = new QLabel(this);
    author_->setObjectName(QStringLiteral("messageAuthor"));
    author_->setTextFormat(Qt::PlainText);
    author_->setProperty("supportRole", QStringLiteral("muted"));
    QFont small = author_->font();
    small.setPixelSize(12);
    small.setWeight(QFont::Bold);
    author_->setFont(small);
    layout->addWidget(author_);
}

void SupportMessageCard::setContent(const QString& title, const QString& html, const QString& author,
                                    const QString& timeLabel) {
    title_->setText(title);
    time_->setText(timeLabel);
    // Hidden and not just blank, so the row keeps no spacing for a missing time. Setting it both
    // ways lets a later call bring the label back.
    time_->setVisible(!timeLabel.isEmpty());
    body_->setBodyHtml(html);
    body_->setAccessibleName(title);
    author_->setText(author);
}

void SupportMessageCard::setDark(bool dark) {
    icon_->setPixmap(AppIcon::pixmap(AppIconGlyph::ticket, 18, SupportLook::forDark(dark).accent, devicePixelRatioF()));
}
