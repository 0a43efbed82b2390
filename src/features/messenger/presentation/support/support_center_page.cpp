#include "features/messenger/presentation/support/support_center_page.h"

#include "features/messenger/presentation/shared/section_placeholder.h"
#include "translations/app_translations.h"

SupportCenterPage::SupportCenterPage(QWidget* parent)
    : PlaceholderPanel(QStringLiteral("supportCenterPage"), parent) {
    refresh();
}

void SupportCenterPage::setProps(const SupportCenterPageProps& props) {
    props_ = props;
    refresh();
}

void SupportCenterPage::refresh() {
    placeholder()->setMessage(AppTranslations::text(QStringLiteral("help_support")),
                             AppTranslations::text(QStringLiteral("support_center")), props_.isDark);
}
