#pragma once

#include "core/config/app_settings.h"
#include "core/theme/app_theme_mode.h"
#include "features/auth/presentation/auth_panel_mode.h"
#include "features/auth/presentation/login_layout_metrics.h"
#include "features/auth/presentation/login_look.h"
#include "features/auth/presentation/widgets/auth_card.h"
#include "features/auth/presentation/widgets/login_background_painter.h"
#include "translations/app_locale.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AuthController;
class FeatureStrip;
class GlassLoginArea;
class InputField;
class PageHeader;
class QBoxLayout;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class ShowcaseSection;

// The signed-out screen: header, showcase, the authentication card and the feature strip
// on one scrolling page over a painted background. One instance serves the three
// signed-out statuses, so typed text survives every attempt; the account controller's
// state alone picks the card's form.
class LoginPreviewPage : public QWidget {
    Q_OBJECT
public:
    // Where the page stands after a resize, given the focused field's span and the card's top
    // in the page: at its top (the header in sight) when the field shows from there, else at
    // the card, else where the field shows.
    static int scrollAfterResize(int fieldTop, int fieldBottom, int cardTop, int viewportHeight);
    explicit LoginPreviewPage(AuthController* controller, QWidget* parent = nullptr);

    // The root hands its values in at every rebuild.
    void setValues(AppThemeMode themeMode, const AppLocale& locale, const AppSettings& settings, bool isDark);

    AuthPanelMode authMode() const { return authMode_; }
    int signUpStep() const { return signUpStep_; }
    AuthCard::Form shownForm() const;
    bool isBusy() const;
    bool rememberMe() const { return rememberMe_; }
    bool acceptTerms() const { return acceptTerms_; }
    QString gender() const { return gender_; }
    QString languageCode() const { return languageCode_; }
    const LoginLayoutMetrics& layoutMetrics() const { return metrics_; }

    PageHeader* header() const { return header_; }
    ShowcaseSection* showcase() const { return showcase_; }
    AuthCard* card() const { return card_; }
    GlassLoginArea* cardArea() const { return cardArea_; }
    FeatureStrip* featureStrip() const { return featureStrip_; }

    // The card's actions, as its controls run them.
    void setAuthMode(AuthPanelMode mode);
    void goToNextSignUpStep();
    void goToPreviousSignUpStep();
    QCoro::Task<void> submitSignIn();
    QCoro::Task<void> submitTwoFactor();
    QCoro::Task<void> submitSignUp();

Q_SIGNALS:
    void themeModeChangeRequested(AppThemeMode mode);
    void localeChangeRequested(AppLocale locale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    void connectCard();
    void wireForm(AuthCard::Form form);
    void syncTwoFactorForm();
    void syncSignUpForm();
    void refresh();
    void retranslate();
    void applyLook(const LoginLook& look);
    void applyMetrics();
    void chooseLanguage(const QString& code);
    void forwardFromSignUp();
    void backFromSignUp();
    void clearFieldFocus();
    InputField* firstField() const;
    void focusFirstField(bool opening);
    void reveal(QWidget* field);
    void giveFocusBack();
    void fitRow();
    void keepFormInView();
    bool focusFailedField(const QList<InputField*>& fields);
    // The page's backdrop for `area` (in this page's coordinates).
    void paintBackground(QPainter& painter, const QRect& area,
                         LoginBackgroundPainter::Layers layers = LoginBackgroundPainter::Layers::all) const;
    // The backdrop changed: whatever keeps a copy of a part of it must paint it again.
    void backgroundChanged();
    static bool validateFields(const QList<InputField*>& fields);
    QString appName() const { return settings_.appName; }

    QPointer<AuthController> controller_;
    AuthPanelMode authMode_ = AuthPanelMode::signIn;
    int signUpStep_ = 0;
    bool rememberMe_ = true;
    bool hideSignInPassword_ = true;
    bool hideSignUpPasswords_ = true;
    bool acceptTerms_ = true;
    QString gender_ = QStringLiteral("1");
    QString languageCode_ = QStringLiteral("en");
    std::optional<AppLocale> locale_;
    AppThemeMode themeMode_ = AppThemeMode::system;
    AppSettings settings_;
    LoginLook look_;
    std::optional<LoginLook> appliedLook_;
    Qt::LayoutDirection appliedDirection_ = Qt::LeftToRight;
    QString translatedFor_;
    LoginBackgroundPainter background_{false};
    QColor backgroundPrimary_;
    LoginLayoutMetrics metrics_;
    bool metricsApplied_ = false;
    // The form and sign-up step whose first field last took the focus.
    std::optional<std::pair<AuthCard::Form, int>> focusedView_;
    // The field a request in flight came from: it gets the keyboard back if the request fails.
    QPointer<InputField> owedFocus_;

    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    PageHeader* header_ = nullptr;
    QSpacerItem* headerGap_ = nullptr;
    QWidget* mainRegion_ = nullptr;
    QBoxLayout* mainLayout_ = nullptr;
    ShowcaseSection* showcase_ = nullptr;
    AuthCard* card_ = nullptr;
    GlassLoginArea* cardArea_ = nullptr;
    QSpacerItem* featureGap_ = nullptr;
    FeatureStrip* featureStrip_ = nullptr;
    QSpacerItem* bottomGap_ = nullptr;
};
