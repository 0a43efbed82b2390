#include "features/messenger/presentation/calls/calls_page.h"

#include "features/messenger/presentation/shared/section_placeholder.h"
#include "translations/app_translations.h"

CallsPage::CallsPage(QWidget* parent)
    : PlaceholderPanel(QStringLiteral("callsPage"), parent) {
    refresh();
}

void CallsPage::setProps(const CallsPageProps& props) {
    props_ = props;
    refresh();
}

void CallsPage::refresh() {
    const auto text = [](const char* key) { return AppTranslations::text(QString::fromLatin1(key)); };
    if (props_.items.isEmpty() && props_.errorMessage)
        placeholder()->setMessage(text("unable_to_load_calls"), *props_.errorMessage, props_.isDark);
    else if (props_.items.isEmpty())
        placeholder()->setMessage(text("no_calls_yet"), text("call_history_empty"), props_.isDark);
    else
        placeholder()->setMessage(text("calls"), text("recent_calls"), props_.isDark);
}
