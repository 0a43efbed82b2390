#pragma once

#include "core/config/app_settings.h"
#include "features/auth/presentation/login_look.h"

#include <QWidget>

#include <optional>

class AppLogo;
class AuthMessageBanner;
class QLabel;
class QVBoxLayout;
class SignInForm;
class SignUpForm;
class TwoFactorForm;

// The authentication card: the brand mark, the title and subtitle of the form on show, the
// error banner and one of the three forms.
class AuthCard : public QWidget {
    Q_OBJECT
public:
    enum class Form { signIn, twoFactor, signUp };

    explicit AuthCard(QWidget* parent = nullptr);

    SignInForm* signInForm() const { return signIn_; }
    // The other two forms are made when first asked for (most visits only sign in); each is
    // announced by formCreated before it is handed out.
    TwoFactorForm* twoFactorForm();
    SignUpForm* signUpForm();
    bool hasForm(Form form) const;
    AuthMessageBanner* errorBanner() const { return error_; }
    QLabel* title() const { return title_; }
    QLabel* subtitle() const { return subtitle_; }
    AppLogo* brandMark() const { return brandMark_; }

    void showForm(Form form);
    Form form() const { return form_; }
    void setTitles(const QString& title, const QString& subtitle);
    void setError(const std::optional<QString>& message);
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    void setSettings(const AppSettings& settings);
    void applyLook(const LoginLook& look);

    // Room kept around the card's face for its shadow.
    static constexpr int shadowSide = 4;
    static constexpr int shadowTop = 4;
    static constexpr int shadowBottom = 10;

Q_SIGNALS:
    void formCreated(AuthCard::Form form);

public:
    // The face's width limit.
    int maximumFaceWidth() const { return form_ == Form::signUp ? 655 : 635; }

    // As wide as allowed: an aligned widget in a layout gets its hinted width.
    QSize sizeHint() const override { return {maximumWidth(), heightForWidth(maximumWidth())}; }
    // The height follows from heightForWidth; the wrapped labels' own minimums would ask
    // for far more than the card needs at any real width.
    QSize minimumSizeHint() const override { return {240, heightForWidth(maximumWidth())}; }
    bool hasHeightForWidth() const override { return true; }
    // The card never gets wider than its maximum, so its height is asked at that width.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void applyMetrics();

    Form form_ = Form::signIn;
    bool compact_ = false;
    LoginLook look_;
    QVBoxLayout* layout_;
    AppLogo* brandMark_;
    QLabel* title_;
    QLabel* subtitle_;
    QWidget* errorHolder_;
    AuthMessageBanner* error_;
    SignInForm* signIn_;
    TwoFactorForm* twoFactor_ = nullptr;
    SignUpForm* signUp_ = nullptr;
    bool looked_ = false;
};
