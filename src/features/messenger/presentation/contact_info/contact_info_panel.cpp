#include "features/messenger/presentation/contact_info/contact_info_panel.h"

#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/section_placeholder.h"
#include "translations/app_translations.h"

ContactInfoPanel::ContactInfoPanel(QWidget* parent)
    : PlaceholderPanel(QStringLiteral("contactInfoPanel"), parent),
      close_(new MessengerActionIcon({AppIconGlyph::close, false, true, QString(), false}, placeholder())) {
    close_->setObjectName(QStringLiteral("closeContactInfo"));
    connect(close_, &MessengerActionIcon::tapped, this, &ContactInfoPanel::closeRequested);
    refresh();
}

void ContactInfoPanel::setProps(const ContactInfoPanelProps& props) {
    props_ = props;
    refresh();
}

void ContactInfoPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    close_->move(rtl ? 16 : width() - 16 - MessengerActionIcon::side, 16);
}

void ContactInfoPanel::refresh() {
    close_->setValues({AppIconGlyph::close, props_.isDark, true, AppTranslations::text(QStringLiteral("close")), false});
    if (props_.conversation)
        placeholder()->setMessage(AppTranslations::text(QStringLiteral("contact_info")), props_.conversation->name(),
                                 props_.isDark);
    else
        placeholder()->setMessage(AppTranslations::text(QStringLiteral("no_contact_selected")),
                                 AppTranslations::text(QStringLiteral("select_contact_details")), props_.isDark);
}
