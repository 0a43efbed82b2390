#include "features/messenger/presentation/calls/call_session_page.h"

#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/shared/section_placeholder.h"
#include "translations/app_translations.h"

#include <QVBoxLayout>

CallSessionPage::CallSessionPage(ChatCallController* controller, QWidget* parent)
    : QDialog(parent), controller_(controller), placeholder_(new SectionPlaceholder) {
    setObjectName(QStringLiteral("callSessionPage"));
    setWindowState(windowState() | Qt::WindowFullScreen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(placeholder_, 1);
    placeholder_->setMessage(AppTranslations::text(QStringLiteral("calls")), QString(), true);
    auto* end = new MessengerButton(MessengerButton::Variant::filledDanger, placeholder_);
    end->setObjectName(QStringLiteral("endCall"));
    end->setLabel(QStringLiteral("End"));
    end->setDark(true);
    layout->addWidget(end, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    connect(end, &MessengerButton::clicked, this, &QDialog::accept);
}
