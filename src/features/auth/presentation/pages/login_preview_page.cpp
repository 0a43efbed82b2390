#include "features/auth/presentation/pages/login_preview_page.h"

#include "core/auth/auth_controller.h"
#include "core/theme/app_colors.h"
#include "core/theme/primary_auth_button.h"
#include "core/theme/theme_mode_switcher.h"
#include "features/auth/presentation/auth_form_validators.h"
#include "features/auth/presentation/widgets/api_base_pill.h"
#include "features/auth/presentation/widgets/auth_check_box.h"
#include "features/auth/presentation/widgets/feature_strip.h"
#include "features/auth/presentation/widgets/form_options_row.h"
#include "features/auth/presentation/widgets/glass_login_area.h"
#include "features/auth/presentation/widgets/input_field.h"
#include "features/auth/presentation/widgets/language_selector.h"
#include "features/auth/presentation/widgets/login_preview_image.h"
#include "features/auth/presentation/widgets/page_header.h"
#include "features/auth/presentation/widgets/showcase_section.h"
#include "features/auth/presentation/widgets/sign_in_form.h"
#include "features/auth/presentation/widgets/sign_up_form.h"
#include "features/auth/presentation/widgets/two_factor_form.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int backdropBandRows = 64;

QString slimScrollBars(const LoginLook& look) {
    QColor handle = look.mutedText;
    handle.setAlphaF(0.45);
    return QStringLiteral("#qt_scrollarea_vcontainer { background: transparent; }"
                          "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 36px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(handle.name(QColor::HexArgb));
}

}  // namespace

LoginPreviewPage::LoginPreviewPage(AuthController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("loginPreviewPage"));
    // The backdrop covers every pixel of the page: the window need not fill it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    buildLayout();
    connectCard();
    if (controller_) connect(controller_, &AuthController::changed, this, &LoginPreviewPage::refresh);
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this,
            &LoginPreviewPage::retranslate);
    if (const std::optional<AppLocale> current = AppTranslations::currentLocale())
        languageCode_ = AppTranslations::languageForLocale(*current).code;
    header_->languageSelector()->setLanguageCode(languageCode_);
    look_ = LoginLook::forDark(false);
    applyLook(look_);
    retranslate();
    applyMetrics();
    refresh();
}

void LoginPreviewPage::buildLayout() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("loginScrollArea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Not a Tab stop: Tab goes from control to control, and the page follows the focus.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    content_ = new QWidget;
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setSpacing(0);
    // Containers join the window's tree before their pieces, and the pieces join in reading
    // order (which is the Tab order): a piece that joins a tree is restyled with all it holds,
    // and joining once more, as part of a bigger piece, would restyle it all again.
    scroll_->setWidget(content_);
    // Set after setWidget, which turns it on: the page's painted backdrop must show through.
    content_->setAutoFillBackground(false);

    headerGap_ = new QSpacerItem(0, 28, QSizePolicy::Minimum, QSizePolicy::Fixed);
    featureGap_ = new QSpacerItem(0, 28, QSizePolicy::Minimum, QSizePolicy::Fixed);
    bottomGap_ = new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Extra height is shared above and below, which keeps the column centred.
    contentLayout_->addStretch(1);
    header_ = new PageHeader;
    contentLayout_->addWidget(header_);
    contentLayout_->addItem(headerGap_);

    mainRegion_ = new QWidget(content_);
    mainRegion_->setObjectName(QStringLiteral("loginMainRegion"));
    mainLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, mainRegion_);
    mainLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->addWidget(mainRegion_);
    showcase_ = new ShowcaseSection;
    showcase_->preview()->setBackdrop(this, [this](QPainter& painter, const QRect& area, bool shading) {
        paintBackground(painter, area, shading ? LoginBackgroundPainter::Layers::shading : LoginBackgroundPainter::Layers::dots);
    });
    showcase_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    mainLayout_->addWidget(showcase_);
    card_ = new AuthCard;
    cardArea_ = new GlassLoginArea(card_, mainRegion_);
    mainLayout_->addWidget(cardArea_);
    connect(cardArea_, &GlassLoginArea::contentHeightChanged, this, &LoginPreviewPage::fitRow);

    contentLayout_->addItem(featureGap_);
    featureStrip_ = new FeatureStrip;
    contentLayout_->addWidget(featureStrip_);
    contentLayout_->addItem(bottomGap_);
    contentLayout_->addStretch(1);
}

void LoginPreviewPage::connectCard() {
    PageHeader* header = header_;
    connect(header->themeSwitcher(), &ThemeModeSwitcher::modeRequested, this,
            &LoginPreviewPage::themeModeChangeRequested);
    connect(header->languageSelector(), &LanguageSelector::languageChosen, this, &LoginPreviewPage::chooseLanguage);

    SignInForm* signIn = card_->signInForm();
    connect(signIn, &SignInForm::submitRequested, this, [this] { submitSignIn(); });
    connect(signIn, &SignInForm::signUpRequested, this, [this] { setAuthMode(AuthPanelMode::signUp); });
    connect(signIn->passwordField(), &InputField::toggleRequested, this, [this] {
        hideSignInPassword_ = !hideSignInPassword_;
        refresh();
    });
    connect(signIn->options()->rememberMe(), &QAbstractButton::toggled, this, [this](bool checked) {
        rememberMe_ = checked;
        refresh();
    });

    // The two-factor form and the sign-up steps are made on first need.
    connect(card_, &AuthCard::formCreated, this, &LoginPreviewPage::wireForm);
}

void LoginPreviewPage::wireForm(AuthCard::Form form) {
    if (form == AuthCard::Form::twoFactor) {
        TwoFactorForm* twoFactor = card_->twoFactorForm();
        connect(twoFactor, &TwoFactorForm::submitRequested, this, [this] { submitTwoFactor(); });
        connect(twoFactor, &TwoFactorForm::backRequested, this, [this] {
            if (!controller_ || isBusy()) return;
            // The typed code belongs to this challenge only; the sign-in fields keep their texts.
            card_->twoFactorForm()->codeField()->lineEdit()->clear();
            controller_->cancelTwoFactor();
        });
        twoFactor->retranslate();
        syncTwoFactorForm();
        return;
    }
    if (form != AuthCard::Form::signUp) return;
    SignUpForm* signUp = card_->signUpForm();
    connect(signUp, &SignUpForm::forwardRequested, this, &LoginPreviewPage::forwardFromSignUp);
    connect(signUp, &SignUpForm::backRequested, this, &LoginPreviewPage::backFromSignUp);
    connect(signUp, &SignUpForm::signInRequested, this, [this] { setAuthMode(AuthPanelMode::signIn); });
    connect(signUp, &SignUpForm::passwordsToggleRequested, this, [this] {
        hideSignUpPasswords_ = !hideSignUpPasswords_;
        refresh();
    });
    connect(signUp, &SignUpForm::termsChanged, this, [this](bool accepted) {
        acceptTerms_ = accepted;
        refresh();
    });
    connect(signUp, &SignUpForm::genderChosen, this, [this](const QString& value) {
        gender_ = value;
        refresh();
    });
    signUp->retranslate();
    syncSignUpForm();
}

void LoginPreviewPage::setValues(AppThemeMode themeMode, const AppLocale& locale, const AppSettings& settings,
                                 bool isDark) {
    themeMode_ = themeMode;
    header_->themeSwitcher()->setMode(themeMode);
    if (!locale_ || !(*locale_ == locale)) {
        locale_ = locale;
        languageCode_ = AppTranslations::languageForLocale(locale).code;
        header_->languageSelector()->setLanguageCode(languageCode_);
    }
    const bool nameChanged = settings.appName != settings_.appName;
    settings_ = settings;
    header_->setSettings(settings);
    card_->setSettings(settings);

    const LoginBackgroundPainter painter(isDark);
    if (painter.shouldRepaint(background_)) {
        background_ = painter;
        backgroundChanged();
    }
    look_ = LoginLook::forDark(isDark);
    applyLook(look_);
    if (nameChanged) translatedFor_.clear();
    retranslate();
    // The server address is read again at every rebuild.
    showcase_->apiBasePill()->refresh();
    refresh();
}

void LoginPreviewPage::applyLook(const LoginLook& look) {
    // Restyling every piece is not free; only a new look or direction needs it.
    if (appliedLook_ && appliedLook_->dark == look.dark && appliedLook_->primary == look.primary &&
        appliedDirection_ == layoutDirection())
        return;
    appliedLook_ = look;
    appliedDirection_ = layoutDirection();
    // On the scroll bars' own containers: a sheet on the page would restyle every widget of it.
    const QString bars = slimScrollBars(look);
    for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(scroll_), static_cast<QAbstractScrollArea*>(cardArea_)})
        area->verticalScrollBar()->parentWidget()->setStyleSheet(bars);
    header_->applyLook(look);
    showcase_->applyLook(look);
    card_->applyLook(look);
    featureStrip_->applyLook(look);
}

void LoginPreviewPage::retranslate() {
    const std::optional<AppLocale> current = AppTranslations::currentLocale();
    const QString key = (current ? current->canonicalKey() : QStringLiteral("-")) + QLatin1Char('/') + appName();
    if (key == translatedFor_) return;
    translatedFor_ = key;
    header_->retranslate();
    showcase_->retranslate();
    card_->signInForm()->retranslate();
    if (card_->hasForm(AuthCard::Form::twoFactor)) card_->twoFactorForm()->retranslate();
    if (card_->hasForm(AuthCard::Form::signUp)) card_->signUpForm()->retranslate();
    featureStrip_->setAppName(appName());
    refresh();
}

AuthCard::Form LoginPreviewPage::shownForm() const { return card_->form(); }

bool LoginPreviewPage::isBusy() const {
    if (!controller_) return false;
    const AuthStatus status = controller_->status();
    return status == AuthStatus::checking || status == AuthStatus::signingIn;
}

void LoginPreviewPage::refresh() {
    const AuthStatus status = controller_ ? controller_->status() : AuthStatus::signedOut;
    const bool twoFactor = status == AuthStatus::requiresTwoFactor;
    const bool signUp = authMode_ == AuthPanelMode::signUp && !twoFactor;
    const bool busy = isBusy();
    const bool challenge = controller_ && controller_->pendingTwoFactor().has_value();

    AuthCard::Form form = AuthCard::Form::signIn;
    // While the code is checked the challenge is still pending: the card stays on it, busy,
    // rather than showing the sign-in form for a moment.
    if ((twoFactor || busy) && challenge) form = AuthCard::Form::twoFactor;
    else if (signUp) form = AuthCard::Form::signUp;
    card_->showForm(form);

    switch (form) {
    case AuthCard::Form::twoFactor:
        card_->setTitles(AppTranslations::text(QStringLiteral("verification_code")),
                         AppTranslations::text(QStringLiteral("enter_two_factor_code")));
        card_->twoFactorForm()->setMethod(controller_->pendingTwoFactor()->method);
        break;
    case AuthCard::Form::signUp:
        card_->setTitles(AppTranslations::text(QStringLiteral("sign_up")),
                         AppTranslations::text(QStringLiteral("create_account_subtitle"),
                                               {{QStringLiteral("app"), appName()}}));
        break;
    case AuthCard::Form::signIn: {
        // Only the product word's first occurrence becomes the site's app name.
        QString subtitle = AppTranslations::text(QStringLiteral("sign_in_subtitle"));
        const qsizetype at = subtitle.indexOf(QLatin1String("Velmor"));
        if (at >= 0) subtitle.replace(at, 6, appName());
        card_->setTitles(AppTranslations::text(QStringLiteral("welcome_back")), subtitle);
        break;
    }
    }
    card_->setError(controller_ ? controller_->errorMessage() : std::nullopt);

    SignInForm* signInForm = card_->signInForm();
    signInForm->setBusy(busy);
    signInForm->passwordField()->setObscured(hideSignInPassword_);
    if (signInForm->options()->rememberMe()->isChecked() != rememberMe_)
        signInForm->options()->rememberMe()->setChecked(rememberMe_);
    if (card_->hasForm(AuthCard::Form::twoFactor)) syncTwoFactorForm();
    if (card_->hasForm(AuthCard::Form::signUp)) syncSignUpForm();
    focusFirstField(false);
    if (!busy && owedFocus_) {
        if (controller_ && controller_->errorMessage()) giveFocusBack();
        else owedFocus_ = nullptr;
    }
}

// A failed request hands the keyboard back to the field it came from, so the member's next
// keys retype what was refused.
void LoginPreviewPage::giveFocusBack() {
    const QPointer<InputField> field = std::exchange(owedFocus_, nullptr);
    if (!field || !field->isVisible()) return;
    if (controller_ && controller_->errorMessage()) field->setRefused(*controller_->errorMessage());
    field->lineEdit()->setFocus(Qt::OtherFocusReason);
    field->lineEdit()->selectAll();
    QTimer::singleShot(0, field, [this, field] { reveal(field); });
}

// The first field whose check failed takes the keyboard; true when one did.
bool LoginPreviewPage::focusFailedField(const QList<InputField*>& fields) {
    for (InputField* field : fields) {
        if (!field->isFailed() || !field->isVisible()) continue;
        field->lineEdit()->setFocus(Qt::OtherFocusReason);
        QTimer::singleShot(0, field, [this, field] { reveal(field); });
        return true;
    }
    return false;
}

void LoginPreviewPage::syncTwoFactorForm() { card_->twoFactorForm()->setBusy(isBusy()); }

void LoginPreviewPage::syncSignUpForm() {
    SignUpForm* signUpForm = card_->signUpForm();
    signUpForm->setStep(signUpStep_);
    signUpForm->setBusy(isBusy());
    signUpForm->setPasswordsHidden(hideSignUpPasswords_);
    signUpForm->setAcceptTerms(acceptTerms_);
    signUpForm->setGender(gender_);
}

InputField* LoginPreviewPage::firstField() const {
    switch (card_->form()) {
    case AuthCard::Form::twoFactor: return card_->twoFactorForm()->codeField();
    case AuthCard::Form::signUp: return card_->signUpForm()->fieldsOfStep(signUpStep_).value(0);
    case AuthCard::Form::signIn: break;
    }
    return card_->signInForm()->identifierField();
}

// Whenever the card shows another form or step, and when the screen opens, its first field takes
// the focus: the code, say, is the only thing to type once the server asks for it. Not while a
// request runs, and not after one failed: the submission took the focus away on purpose.
void LoginPreviewPage::focusFirstField(bool opening) {
    if (!isVisible() || isBusy()) return;
    const std::pair<AuthCard::Form, int> view{card_->form(), card_->form() == AuthCard::Form::signUp ? signUpStep_ : 0};
    if (!opening && view == focusedView_) return;
    focusedView_ = view;
    InputField* field = firstField();
    if (!field) return;
    field->lineEdit()->setFocus(Qt::OtherFocusReason);
    // Once the layouts have settled: the page may not have its final geometry yet.
    QTimer::singleShot(0, field, [this, field] { reveal(field); });
}

// Typing into a field out of sight helps no one. Where the card stands below the showcase, the
// page scrolls to the card's top, or further when that still leaves the field out of sight.
void LoginPreviewPage::reveal(QWidget* field) {
    // Only while the focus is still there.
    if (!field->isAncestorOf(window()->focusWidget())) return;
    if (cardArea_->isBounded()) {
        // Another form or step is read from its top.
        cardArea_->verticalScrollBar()->setValue(0);
        cardArea_->ensureWidgetVisible(field, 0, 24);
    }
    const QRect visible(-content_->pos(), scroll_->viewport()->size());
    const QRect inContent(field->mapTo(content_, QPoint(0, 0)), field->size());
    if (visible.contains(inContent)) return;
    const int cardTop = cardArea_->mapTo(content_, QPoint(0, 0)).y();
    if (inContent.bottom() < cardTop + visible.height()) scroll_->verticalScrollBar()->setValue(cardTop);
    else scroll_->ensureWidgetVisible(field, 0, 24);
}

void LoginPreviewPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    focusFirstField(true);
}

void LoginPreviewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The backdrop's gradients span the whole page.
    backgroundChanged();
    applyMetrics();
    if (event->oldSize().isValid() && isVisible()) QTimer::singleShot(0, this, [this] { keepFormInView(); });
}

void LoginPreviewPage::applyMetrics() {
    const LoginLayoutMetrics m = LoginLayoutMetrics::forSize(size());
    if (metricsApplied_ && m == metrics_) return;
    metricsApplied_ = true;
    metrics_ = m;
    contentLayout_->setContentsMargins(m.contentMargin, m.verticalInset, m.contentMargin, m.verticalInset);
    header_->setCompact(m.compactHeader);
    headerGap_->changeSize(0, m.headerGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    mainLayout_->setDirection(m.wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    mainLayout_->setSpacing(m.wide ? LoginLayoutMetrics::rowGap : LoginLayoutMetrics::stackGap);
    mainLayout_->setStretch(0, m.wide ? LoginLayoutMetrics::showcaseShares : 0);
    mainLayout_->setStretch(1, m.wide ? LoginLayoutMetrics::cardShares : 0);
    if (m.wide) {
        fitRow();
    } else {
        mainRegion_->setMinimumHeight(0);
        mainRegion_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    showcase_->setLayoutValues(m.compactShowcase, m.showPreview, m.previewHeight);
    cardArea_->setBounded(m.wide, m.cardAreaInset);
    card_->setCompact(m.compactCard);
    featureGap_->changeSize(0, m.featureGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    bottomGap_->changeSize(0, m.bottomGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    mainLayout_->invalidate();
    contentLayout_->invalidate();
}

// The row is as tall as the window asks, or taller when the card needs it (an error banner,
// a longer step): the page scrolls then, not the card.
void LoginPreviewPage::fitRow() {
    if (!metrics_.wide) return;
    const int height = qMax(metrics_.rowHeight, cardArea_->contentHeight());
    if (mainRegion_->minimumHeight() != height || mainRegion_->maximumHeight() != height)
        mainRegion_->setFixedHeight(height);
}

// After a resize the old scroll offset means nothing in the new layout: the form comes back
// in sight, with the field that has the keyboard, as at a fresh start.
void LoginPreviewPage::keepFormInView() {
    QWidget* focused = window()->focusWidget();
    QWidget* field = focused && card_->isAncestorOf(focused) ? focused : nullptr;
    if (!field) {
        InputField* first = firstField();
        field = first ? first->lineEdit() : nullptr;
    }
    if (!field || !field->isVisible()) return;
    const QRect inContent(field->mapTo(content_, QPoint(0, 0)), field->size());
    const int cardTop = cardArea_->mapTo(content_, QPoint(0, 0)).y();
    scroll_->verticalScrollBar()->setValue(
        scrollAfterResize(inContent.top(), inContent.bottom(), cardTop, scroll_->viewport()->height()));
}

int LoginPreviewPage::scrollAfterResize(int fieldTop, int fieldBottom, int cardTop, int viewportHeight) {
    constexpr int margin = 24;
    // From the page's top, header and all, wherever the field is in sight from there.
    if (fieldBottom + margin <= viewportHeight) return 0;
    // Else from the card's top, or as far as the field needs.
    if (fieldBottom + margin <= cardTop + viewportHeight) return cardTop;
    return qMax(0, qMin(fieldTop - margin, fieldBottom + margin - viewportHeight));
}

void LoginPreviewPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        applyLook(look_);
        backgroundChanged();
    }
    QWidget::changeEvent(event);
}

void LoginPreviewPage::backgroundChanged() {
    backgroundPrimary_ = AppColors::brandPrimary();
    showcase_->preview()->invalidateBackdrop();
    update();
}

// Painted afresh and only where needed: the page is repainted rarely (a caret, a hover), and
// the preview's motion, the one thing that repaints many times a second, keeps its own coarse
// copy of the shading behind it. A page-sized cache would cost megabytes for nothing.
void LoginPreviewPage::paintBackground(QPainter& painter, const QRect& area, LoginBackgroundPainter::Layers layers) const {
    painter.save();
    QRectF part = area;
    if (layoutDirection() == Qt::RightToLeft) {
        // The glow sits behind the card, which is on the left in right-to-left layouts.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
        part.moveLeft(width() - area.x() - area.width());
    }
    background_.paint(painter, size(), part, layers);
    painter.restore();
}

void LoginPreviewPage::paintEvent(QPaintEvent* event) {
    // A new palette brings a new primary colour for the glow and the dots.
    if (backgroundPrimary_ != AppColors::brandPrimary()) {
        backgroundPrimary_ = AppColors::brandPrimary();
        showcase_->preview()->invalidateBackdrop();
    }
    QPainter painter(this);
    // In bands: the raster engine hands a fill of more rows than this to its thread pool, whose
    // wake-ups cost more than the fill.
    const QRect area = event->rect();
    for (int top = area.top(); top <= area.bottom(); top += backdropBandRows) {
        const QRect band(area.left(), top, area.width(), qMin(backdropBandRows, area.bottom() + 1 - top));
        painter.setClipRect(band);
        paintBackground(painter, band);
    }
}

void LoginPreviewPage::chooseLanguage(const QString& code) {
    const AppLanguageOption option = AppTranslations::languageForCode(code);
    languageCode_ = option.code;
    header_->languageSelector()->setLanguageCode(languageCode_);
    Q_EMIT localeChangeRequested(option.locale);
}

void LoginPreviewPage::setAuthMode(AuthPanelMode mode) {
    if (mode == authMode_) return;
    if (controller_) controller_->clearError();
    authMode_ = mode;
    signUpStep_ = 0;
    refresh();
}

void LoginPreviewPage::clearFieldFocus() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused)) focused->clearFocus();
}

bool LoginPreviewPage::validateFields(const QList<InputField*>& fields) {
    bool valid = true;
    // Every field shows its own message, not only the first that fails.
    for (InputField* field : fields) valid = field->validate() && valid;
    return valid;
}

void LoginPreviewPage::goToNextSignUpStep() {
    if (controller_) controller_->clearError();
    const QList<InputField*> fields = card_->signUpForm()->fieldsOfStep(signUpStep_);
    if (!validateFields(fields)) {
        focusFailedField(fields);
        return;
    }
    signUpStep_ = qMin(signUpStep_ + 1, 2);
    refresh();
}

void LoginPreviewPage::goToPreviousSignUpStep() {
    if (controller_) controller_->clearError();
    signUpStep_ = qMax(signUpStep_ - 1, 0);
    refresh();
}

void LoginPreviewPage::forwardFromSignUp() {
    if (isBusy()) return;
    if (signUpStep_ >= 2) submitSignUp();
    else goToNextSignUpStep();
}

void LoginPreviewPage::backFromSignUp() {
    if (isBusy()) return;
    if (signUpStep_ == 0) setAuthMode(AuthPanelMode::signIn);
    else goToPreviousSignUpStep();
}

QCoro::Task<void> LoginPreviewPage::submitSignIn() {
    const QPointer<AuthController> controller = controller_;
    // Enter in the password field must not start a second request while one runs.
    if (!controller || isBusy()) co_return;
    clearFieldFocus();
    controller->clearError();
    SignInForm* form = card_->signInForm();
    if (!validateFields(form->fields())) {
        focusFailedField(form->fields());
        co_return;
    }
    owedFocus_ = form->passwordField();
    const QString identifier = AuthFormValidators::trimmed(form->identifierField()->text());
    const QString password = form->passwordField()->text();
    // The controller's notifications drive the screen from here; the page may be gone
    // when the request ends, so nothing of it is touched afterwards.
    co_await controller->signIn(identifier, password);
}

QCoro::Task<void> LoginPreviewPage::submitTwoFactor() {
    const QPointer<AuthController> controller = controller_;
    if (!controller || isBusy()) co_return;
    clearFieldFocus();
    controller->clearError();
    const QString code = AuthFormValidators::trimmed(card_->twoFactorForm()->codeField()->text());
    if (code.isEmpty()) {
        card_->twoFactorForm()->codeField()->lineEdit()->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    owedFocus_ = card_->twoFactorForm()->codeField();
    co_await controller->verifyTwoFactor(code);
}

QCoro::Task<void> LoginPreviewPage::submitSignUp() {
    const QPointer<AuthController> controller = controller_;
    if (!controller || isBusy()) co_return;
    clearFieldFocus();
    controller->clearError();
    SignUpForm* form = card_->signUpForm();
    if (!validateFields(form->fieldsOfStep(2))) {
        focusFailedField(form->fieldsOfStep(2));
        co_return;
    }
    if (!acceptTerms_) {
        refresh();
        co_return;
    }
    owedFocus_ = form->fieldsOfStep(2).value(0);
    auto trimmed = [](InputField* field) { return AuthFormValidators::trimmed(field->text()); };
    co_await controller->signUp(trimmed(form->usernameField()), trimmed(form->emailField()),
                                trimmed(form->firstNameField()), trimmed(form->lastNameField()),
                                form->passwordField()->text(), gender_, trimmed(form->phoneField()));
}
