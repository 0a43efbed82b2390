#include "features/messenger/presentation/shell/messenger_workspace_page.h"

#include "core/auth/auth_controller.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MessengerWorkspacePage::MessengerWorkspacePage(AuthController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("messengerWorkspacePage"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    greeting_ = new QLabel(this);
    greeting_->setTextFormat(Qt::PlainText);
    greeting_->setAlignment(Qt::AlignCenter);
    layout->addWidget(greeting_);
    auto* signOut = new QPushButton(QStringLiteral("Sign out"), this);
    signOut->setObjectName(QStringLiteral("signOutButton"));
    layout->addWidget(signOut, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(signOut, &QPushButton::clicked, this, [this] {
        if (controller_) controller_->signOut();
    });
}

void MessengerWorkspacePage::setValues(AppThemeMode, const AppLocale&, const AppSettings&, bool) {
    const QString name = controller_ && controller_->session() ? controller_->session()->user.userName : QString();
    greeting_->setText(QStringLiteral("Signed in as ") + name);
}
