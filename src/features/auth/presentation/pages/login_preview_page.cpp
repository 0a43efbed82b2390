#include "features/auth/presentation/pages/login_preview_page.h"

#include "core/auth/auth_controller.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

LoginPreviewPage::LoginPreviewPage(AuthController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("loginPreviewPage"));
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    auto* card = new QWidget(this);
    card->setMaximumWidth(420);
    auto* layout = new QVBoxLayout(card);
    title_ = new QLabel(card);
    title_->setTextFormat(Qt::PlainText);
    layout->addWidget(title_);
    error_ = new QLabel(card);
    error_->setObjectName(QStringLiteral("errorBanner"));
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    layout->addWidget(error_);

    forms_ = new QStackedWidget(card);
    auto* signInForm = new QWidget(forms_);
    auto* signInLayout = new QFormLayout(signInForm);
    username_ = new QLineEdit(signInForm);
    username_->setObjectName(QStringLiteral("usernameField"));
    password_ = new QLineEdit(signInForm);
    password_->setObjectName(QStringLiteral("passwordField"));
    password_->setEchoMode(QLineEdit::Password);
    signIn_ = new QPushButton(QStringLiteral("Sign in"), signInForm);
    signIn_->setObjectName(QStringLiteral("signInButton"));
    signIn_->setProperty("variant", QStringLiteral("filled"));
    signInLayout->addRow(QStringLiteral("Username or email"), username_);
    signInLayout->addRow(QStringLiteral("Password"), password_);
    signInLayout->addRow(signIn_);
    forms_->addWidget(signInForm);

    auto* codeForm = new QWidget(forms_);
    auto* codeLayout = new QFormLayout(codeForm);
    code_ = new QLineEdit(codeForm);
    code_->setObjectName(QStringLiteral("twoFactorField"));
    verify_ = new QPushButton(QStringLiteral("Verify"), codeForm);
    verify_->setObjectName(QStringLiteral("verifyButton"));
    verify_->setProperty("variant", QStringLiteral("filled"));
    codeLayout->addRow(QStringLiteral("Code"), code_);
    codeLayout->addRow(verify_);
    forms_->addWidget(codeForm);
    layout->addWidget(forms_);

    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();

    connect(signIn_, &QPushButton::clicked, this, &LoginPreviewPage::submitSignIn);
    connect(password_, &QLineEdit::returnPressed, this, &LoginPreviewPage::submitSignIn);
    connect(verify_, &QPushButton::clicked, this, &LoginPreviewPage::submitTwoFactor);
    connect(code_, &QLineEdit::returnPressed, this, &LoginPreviewPage::submitTwoFactor);
    if (controller_) connect(controller_, &AuthController::changed, this, &LoginPreviewPage::refresh);
    refresh();
}

void LoginPreviewPage::setValues(AppThemeMode, const AppLocale&, const AppSettings& settings, bool) {
    title_->setText(settings.appName);
    refresh();
}

void LoginPreviewPage::refresh() {
    if (!controller_) return;
    const bool busy = controller_->status() == AuthStatus::checking || controller_->status() == AuthStatus::signingIn;
    const bool twoFactor = controller_->pendingTwoFactor().has_value();
    forms_->setCurrentIndex(twoFactor ? 1 : 0);
    signIn_->setEnabled(!busy);
    verify_->setEnabled(!busy);
    error_->setText(controller_->errorMessage().value_or(QString()));
    error_->setVisible(controller_->errorMessage().has_value());
}

void LoginPreviewPage::submitSignIn() {
    if (!controller_ || !signIn_->isEnabled()) return;
    controller_->signIn(username_->text().trimmed(), password_->text());
}

void LoginPreviewPage::submitTwoFactor() {
    if (!controller_ || !verify_->isEnabled()) return;
    controller_->verifyTwoFactor(code_->text().trimmed());
}
