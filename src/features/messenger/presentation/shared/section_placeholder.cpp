/*
 * Fills its rectangle with the panel colour and lets one message widget, laid over it without
 * margins, show the text.
 */
#include "features/messenger/presentation/shared/section_placeholder.h"

#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/shared/messenger_panel_message.h"

#include <QPainter>
#include <QVBoxLayout>

SectionPlaceholder::SectionPlaceholder(QWidget* parent)
    : QWidget(parent), message_(new MessengerPanelMessage(QString(), QString(), false)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(message_);
}

void SectionPlaceholder::setMessage(const QString& title, const QString& subtitle, bool isDark) {
    // The first call goes through whatever its values, because shown_ is still false; later calls
    // that change nothing cause no repaint.
    if (shown_ && dark_ == isDark && message_->title() == title && message_->subtitle() == subtitle) return;
    shown_ = true;
    dark_ = isDark;
    message_->setValues(title, subtitle, isDark);
    update();
}

void SectionPlaceholder::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppNeutralColors::panelCard(dark_));
}
