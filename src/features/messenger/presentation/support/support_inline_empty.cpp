/*
 * Lays out an icon and one stretching line of text in a framed row. The frame and text take their
 * colours from the SupportLook style sheet through supportRole, but the icon is a pixmap and stays
 * blank until setDark is called.
 */
#include "features/messenger/presentation/support/support_inline_empty.h"

#include "core/theme/app_icon.h"
#include "features/messenger/presentation/support/support_look.h"

#include <QHBoxLayout>
#include <QLabel>

SupportInlineEmpty::SupportInlineEmpty(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("supportInlineEmpty"));
    setProperty("supportRole", QStringLiteral("card"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(10);
    icon_ = new QLabel(this);
    row->addWidget(icon_);
    message_ = new QLabel(this);
    message_->setTextFormat(Qt::PlainText);
    message_->setProperty("supportRole", QStringLiteral("muted"));
    QFont bold = message_->font();
    bold.setWeight(QFont::Bold);
    message_->setFont(bold);
    row->addWidget(message_, 1);
}

void SupportInlineEmpty::setMessage(const QString& message) {
    message_->setText(message);
    setAccessibleName(message);
}

void SupportInlineEmpty::setDark(bool dark) {
    // The pixmap has its colour and pixel ratio baked in, so a theme change must call this again.
    icon_->setPixmap(AppIcon::pixmap(AppIconGlyph::replies, 18, SupportLook::forDark(dark).mutedText, devicePixelRatioF()));
}
