#include "features/messenger/presentation/shell/contact_info_dialog.h"

#include "translations/app_translations.h"

#include <QVBoxLayout>

ContactInfoDialog::ContactInfoDialog(QWidget* panel, bool isDark, QWidget* parent)
    : RoundedCardDialog(radius, isDark, parent) {
    setObjectName(QStringLiteral("contactInfoDialog"));
    setWindowTitle(AppTranslations::text(QStringLiteral("contact_info")));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    panel->show();
}

void ContactInfoDialog::showEvent(QShowEvent* event) {
    if (QWidget* window = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area = window->geometry().adjusted(inset, inset, -inset, -inset);
        const QSize size(qMin(maxWidth, area.width()), qMin(maxHeight, area.height()));
        setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    RoundedCardDialog::showEvent(event);
}
