/*
 * Drives the signed-out page as a member would and checks the layout and validation helpers
 * beneath it. Tests of the page build a Rig, which wires a controller and client to a loopback
 * server and in-memory stores, so a click travels through form, controller and HTTP and comes back
 * as a status, a banner or another form. Requests are counted at the server, so a form stopped by
 * its own checks shows as an unchanged count. The current locale belongs to the whole process: it
 * starts as English, and tests that change it set it back.
 */
#include "core/auth/auth_api_client.h"
#include "core/auth/auth_controller.h"
#include "core/auth/auth_storage.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "core/theme/circular_progress_indicator.h"
#include "core/theme/primary_auth_button.h"
#include "core/theme/theme_icon_button.h"
#include "core/theme/theme_mode_switcher.h"
#include "features/auth/presentation/auth_form_validators.h"
#include "features/auth/presentation/login_layout_metrics.h"
#include "features/auth/presentation/pages/login_preview_page.h"
#include "features/auth/presentation/widgets/auth_check_box.h"
#include "features/auth/presentation/widgets/auth_prompt.h"
#include "core/theme/two_tone_label.h"
#include "features/auth/presentation/widgets/api_base_pill.h"
#include "features/auth/presentation/widgets/feature_strip.h"
#include "features/auth/presentation/widgets/form_options_row.h"
#include "features/auth/presentation/widgets/sign_up_gender_selector.h"
#include "features/auth/presentation/widgets/text_link_button.h"
#include "features/auth/presentation/widgets/auth_message_banner.h"
#include "features/auth/presentation/widgets/glass_login_area.h"
#include "features/auth/presentation/widgets/input_field.h"
#include "features/auth/presentation/widgets/language_selector.h"
#include "features/auth/presentation/widgets/page_header.h"
#include "features/auth/presentation/widgets/showcase_section.h"
#include "features/auth/presentation/widgets/login_preview_image.h"
#include "features/auth/presentation/widgets/sign_in_form.h"
#include "features/auth/presentation/widgets/sign_up_form.h"
#include "features/auth/presentation/widgets/sign_up_navigation_row.h"
#include "features/auth/presentation/widgets/sign_up_step_pill.h"
#include "features/auth/presentation/widgets/sign_up_step_header.h"
#include "features/auth/presentation/widgets/two_factor_form.h"
#include "support/announcement_listener.h"
#include "support/await_task.h"
#include "support/loopback_server.h"
#include "support/memory_credential_store.h"
#include "support/memory_preferences_store.h"
#include "translations/app_translations.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>
#include "support/patient_waits.h"

namespace {

// The right password for both demo accounts used below: maya is signed in with it directly, while
// omar is asked for a code next.
const QString demoPassword = QStringLiteral("velmor-demo");

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    QRect lastRect;
    // Returns false so that the widget still gets its paint event; watching must not change what
    // is drawn.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // The bounding rectangle of what this paint was asked to redraw, in the widget's own
            // coordinates.
            lastRect = static_cast<QPaintEvent*>(event)->rect();
        }
        return false;
    }
};

// A signed-out page over the loopback server and in-memory stores.
struct Rig {
    // The order of the members matters: they are built from top to bottom and destroyed from
    // bottom to top. The client points at http, the controller uses client and storage, and the
    // page uses the controller, so each must outlive what stands below it.
    LoopbackServer server;
    ApiHttpClient http;
    AuthApiClient client{&http};
    MemoryPreferencesStore preferences;
    MemoryCredentialStore credentials;
    AuthStorage storage{preferences, credentials};
    AuthController controller{client, storage};
    LoginPreviewPage page{&controller};

    Rig() {
        (void)awaitTask(controller.restoreSession());
        // Hands in default values, as the owner of the page would; tests that need another theme,
        // locale or app name call it again.
        page.setValues(AppThemeMode::system, AppLocale{}, AppSettings{}, false);
        // Wide enough for the side-by-side layout, which begins at 1180; tests of the stacked
        // layout resize the page themselves.
        page.resize(1440, 900);
        page.show();
    }
    SignInForm* signIn() const { return page.card()->signInForm(); }
    SignUpForm* signUp() const { return page.card()->signUpForm(); }
    TwoFactorForm* twoFactor() const { return page.card()->twoFactorForm(); }
    // Asks whether the banner would be visible if the page were, so the answer does not depend on
    // the state of the window itself.
    bool bannerShown() const { return page.card()->errorBanner()->isVisibleTo(&page); }
    QString bannerText() const { return page.card()->errorBanner()->text(); }
    // Clears the field and then sends key events, so the text comes in as typing and not as a
    // value set from outside. An empty text just clears the field.
    static void type(InputField* field, const QString& text) {
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }
    // Checks the key the field holds and also the label on screen: a key that is set while its
    // label stays hidden or shows other words does not count.
    static bool messageShown(InputField* field, const QString& key) {
        auto* label = field->findChild<QLabel*>(QStringLiteral("fieldError"));
        return field->messageKey() == key && label && !label->isHidden() && label->text() == AppTranslations::text(key);
    }
    static bool noMessage(InputField* field) { return !field->messageKey().has_value(); }
    // How many requests the server has received under this key since the rig was built, not since
    // the last call.
    size_t requests(const QString& key) { return server->requestsFor(key).size(); }
    // Lets a test write rig-> for the development server behind the loopback, while rig. reaches
    // the rig's own members.
    DevServer* operator->() { return &server.server(); }
    // True once no request about the session is under way. It is also true before anything was
    // sent, so tests ask it right after a submit, which changes the status at once.
    bool settled() const {
        return controller.status() != AuthStatus::signingIn && controller.status() != AuthStatus::checking;
    }
};

}  // namespace

class TestLoginPreviewPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // After a resize: the page's top where the field shows from there, else the card's.
    void scrollAfterResize_data() {
        QTest::addColumn<int>("fieldTop");
        QTest::addColumn<int>("fieldBottom");
        QTest::addColumn<int>("cardTop");
        QTest::addColumn<int>("viewport");
        QTest::addColumn<int>("expected");
        QTest::newRow("the whole page fits: its top, header in sight") << 400 << 440 << 120 << 870 << 0;
        // The field ends at 600, and with 24 of room below it at 624, inside the 640 that show
        // from the top.
        QTest::newRow("the field shows from the top") << 560 << 600 << 300 << 640 << 0;
        // The field's end at 800 is out of sight from the top, but from the card's top at 500 the
        // view reaches 1140.
        QTest::newRow("else the card's top") << 760 << 800 << 500 << 640 << 500;
        // From the card's top the view ends at 1140, short of the field. Scrolling to 1340 + 24 -
        // 640 = 724 puts the field's end 24 above the bottom of the view.
        QTest::newRow("else where the field shows") << 1300 << 1340 << 500 << 640 << 1340 + 24 - 640;
    }
    void scrollAfterResize() {
        QFETCH(int, fieldTop);
        QFETCH(int, fieldBottom);
        QFETCH(int, cardTop);
        QFETCH(int, viewport);
        QTEST(LoginPreviewPage::scrollAfterResize(fieldTop, fieldBottom, cardTop, viewport), "expected");
    }
    void initTestCase() {
        // Swallows the log lines, so the requests made by the tests do not fill the test output.
        ApiLogger::setSink([](const QString&) {});
        // Many checks below compare English sentences, so the language must not depend on the
        // machine that runs them. QtTest calls this function before the first test, wherever it
        // stands in the class.
        AppTranslations::setCurrentLocale(AppLocale{QStringLiteral("en"), std::nullopt});
    }

    void layoutThresholds_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("compactHeader");
        QTest::addColumn<bool>("showPreview");
        QTest::addColumn<int>("horizontalInset");
        QTest::addColumn<int>("verticalInset");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("previewHeight");
        // A row height of 0 means that the stacked layout sets none, as showcase and card do not
        // share a row there.
        QTest::newRow("1179 stacks, compact card") << QSize(1179, 900) << false << false << true << 28 << 18 << 0 << 440;
        // The row is the window's height less 210, here 900 - 210 = 690.
        QTest::newRow("1180 side by side") << QSize(1180, 900) << true << false << true << 48 << 18 << 690 << 428;
        QTest::newRow("759 compact header, no preview") << QSize(759, 700) << false << true << false << 18 << 14 << 0 << 0;
        QTest::newRow("760 full header, preview back") << QSize(760, 700) << false << false << true << 28 << 18 << 0 << 440;
        // 700 - 210 would leave 490, so the row is held at 660, taller than the window has room
        // for.
        QTest::newRow("short wide window keeps 660") << QSize(1440, 700) << true << false << true << 48 << 18 << 660 << 410;
        // The row grows with the window, 1400 - 210 = 1190, while the preview stays at its largest
        // height.
        QTest::newRow("tall wide window, preview stops at 610") << QSize(1440, 1400) << true << false << true << 48 << 18
                                                               << 1190 << 610;
    }
    void layoutThresholds() {
        QFETCH(QSize, window);
        QFETCH(bool, wide);
        QFETCH(bool, compactHeader);
        QFETCH(bool, showPreview);
        QFETCH(int, horizontalInset);
        QFETCH(int, verticalInset);
        QFETCH(int, rowHeight);
        QFETCH(int, previewHeight);
        const LoginLayoutMetrics m = LoginLayoutMetrics::forSize(window);
        QCOMPARE(m.wide, wide);
        // The card and the showcase turn compact at the same width at which the columns stack; the
        // header has a narrower threshold of its own.
        QCOMPARE(m.compactCard, !wide);
        QCOMPARE(m.compactShowcase, !wide);
        QCOMPARE(m.compactHeader, compactHeader);
        QCOMPARE(m.showPreview, showPreview);
        QCOMPARE(m.horizontalInset, horizontalInset);
        QCOMPARE(m.verticalInset, verticalInset);
        QCOMPARE(m.rowHeight, rowHeight);
        QCOMPARE(m.previewHeight, previewHeight);
        QCOMPARE(m.headerGap, wide ? 14 : 28);
        // Three cases by width: 1180 gives 30, 760 gives 38 and 759 gives 28, so the gap is
        // largest in the middle range.
        QCOMPARE(m.featureGap, wide ? 30 : (window.width() >= 760 ? 38 : 28));
        QCOMPARE(m.logoBox, compactHeader ? QSize(112, 38) : QSize(132, 44));
        if (wide) {
            // 12 shares for the showcase and 9 for the card, after the 30 between them.
            QCOMPARE(m.showcaseWidth + m.cardColumnWidth, m.contentWidth - 30);
            // The two widths have a fixed sum, so moving one pixel from one to the other changes
            // this difference by 9 + 12 = 21. The tolerance is therefore one pixel of rounding.
            QVERIFY(qAbs(m.showcaseWidth * 9 - m.cardColumnWidth * 12) <= 21);
        }
    }

    void contentColumnStopsAt1380() {
        const LoginLayoutMetrics m = LoginLayoutMetrics::forSize(QSize(2000, 1000));
        QCOMPARE(m.contentWidth, 1380);
        // What is left over is split evenly, 310 on each side.
        QCOMPARE(m.contentMargin, (2000 - 1380) / 2);
        // A window smaller than the fixed parts of the page must give 0 here and not a negative
        // height.
        QCOMPARE(LoginLayoutMetrics::forSize(QSize(100, 10)).minimumContentHeight, 0);
    }

    void pageFollowsTheThresholds() {
        Rig rig;
        // Each pair of sizes lies one pixel apart around a threshold, and the same page goes
        // through them all, so switching back is checked as well as switching over.
        rig.page.resize(1179, 800);
        QVERIFY(!rig.page.cardArea()->isBounded());
        QVERIFY(rig.page.card()->isCompact());
        QVERIFY(rig.page.showcase()->isCompact());
        rig.page.resize(1180, 800);
        QVERIFY(rig.page.cardArea()->isBounded());
        QVERIFY(!rig.page.card()->isCompact());
        rig.page.resize(759, 700);
        QVERIFY(rig.page.header()->isCompact());
        // Asks for the preview's own hidden flag, so the check is about the page's decision and
        // not about whether the window is on screen.
        QVERIFY(rig.page.showcase()->preview()->isHidden());
        rig.page.resize(760, 700);
        QVERIFY(!rig.page.header()->isCompact());
        QVERIFY(!rig.page.showcase()->preview()->isHidden());
        QCOMPARE(rig.page.showcase()->preview()->height(), 440);
    }

    void validators_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");  // empty: valid
        // U+3000 is the ideographic space: blank means any Unicode white space and not only the
        // ASCII kind.
        QTest::newRow("identifier blank") << "identifier" << " \u3000\t" << "enter_email_or_username";
        QTest::newRow("identifier with spaces") << "identifier" << "  maya " << "";
        QTest::newRow("password empty") << "password" << "" << "enter_password";
        // A password is taken as typed, so spaces count as characters, unlike in the identifier.
        QTest::newRow("password of spaces") << "password" << "   " << "";
        // The length is taken after trimming, which leaves two letters of the four characters.
        QTest::newRow("username two letters") << "username" << " ab " << "username_min_length";
        QTest::newRow("username hyphen") << "username" << "ab-c" << "username_allowed_characters";
        QTest::newRow("username inner space") << "username" << "ab c" << "username_allowed_characters";
        QTest::newRow("username non-latin letter") << "username" << "abé" << "username_allowed_characters";
        // Dots are allowed characters and no letter is required, so three of them pass.
        QTest::newRow("username three dots") << "username" << "..." << "";
        QTest::newRow("username spaced") << "username" << "  new_user.1  " << "";
        QTest::newRow("email no dot after at") << "email" << "a@b" << "valid_email_required";
        QTest::newRow("email shortest") << "email" << "a@b.c" << "";
        // The no-break space at the end is trimmed like the ordinary ones.
        QTest::newRow("email spaced") << "email" << "  a@b.co \u00A0" << "";
        QTest::newRow("email two ats") << "email" << "a@b@c.d" << "valid_email_required";
        QTest::newRow("email unicode space inside") << "email" << "a\u2003b@c.d" << "valid_email_required";
        // U+FEFF is invisible on screen; inside an address it is refused just as a space is.
        QTest::newRow("email bom inside") << "email" << "a\uFEFFb@c.d" << "valid_email_required";
        QTest::newRow("email dot last") << "email" << "a@b." << "valid_email_required";
        // The line break makes the whole text invalid, although its first line would pass by
        // itself.
        QTest::newRow("email newline inside") << "email" << "a@b.c\nd" << "valid_email_required";
        QTest::newRow("name one letter") << "name" << " J " << "name_min_length";
        QTest::newRow("name two letters spaced") << "name" << "  Jo " << "";
        QTest::newRow("sign-up password five") << "signUpPassword" << "12345" << "password_min_length";
        // Six spaces reach the minimum length because sign-up passwords are not trimmed either.
        QTest::newRow("sign-up password six spaces") << "signUpPassword" << "      " << "";
    }
    void validators() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        AuthFormValidators::Result result;
        if (field == "identifier") result = AuthFormValidators::identifier(text);
        else if (field == "password") result = AuthFormValidators::signInPassword(text);
        else if (field == "username") result = AuthFormValidators::username(text);
        else if (field == "email") result = AuthFormValidators::email(text);
        else if (field == "name") result = AuthFormValidators::name(text);
        else result = AuthFormValidators::signUpPassword(text);
        // A validator returns no value for valid text and otherwise the translation key of its
        // message, so an empty expectation stands for valid.
        QCOMPARE(result.value_or(QString()), expected);
        // An absent text counts as empty.
        QCOMPARE(AuthFormValidators::identifier(std::nullopt), std::optional<QString>("enter_email_or_username"));
        // The two passwords are compared exactly; trimming here would accept a confirmation that
        // differs from what is sent.
        QCOMPARE(AuthFormValidators::confirmPassword(QStringLiteral("secret "), QStringLiteral("secret")),
                 std::optional<QString>("passwords_do_not_match"));
        QCOMPARE(AuthFormValidators::confirmPassword(QStringLiteral("secret"), QStringLiteral("secret")), std::nullopt);
    }

    void signInIsCheckedBeforeSending() {
        Rig rig;
        QCOMPARE(rig.page.shownForm(), AuthCard::Form::signIn);
        // The password is filled and the identifier left empty, so exactly one field should
        // complain and the typed password should survive the refusal.
        Rig::type(rig.signIn()->passwordField(), QStringLiteral("typed"));
        rig.signIn()->submitButton()->click();
        QVERIFY(Rig::messageShown(rig.signIn()->identifierField(), "enter_email_or_username"));
        QVERIFY(Rig::noMessage(rig.signIn()->passwordField()));
        // The count at the server shows that the refusal came from the form and that nothing was
        // sent.
        QCOMPARE(rig.requests("authSignIn"), size_t(0));
        QCOMPARE(rig.signIn()->passwordField()->text(), QStringLiteral("typed"));

        // Enter in the identifier moves on to the password; Enter there submits.
        Rig::type(rig.signIn()->identifierField(), QStringLiteral("  maya "));
        rig.signIn()->identifierField()->lineEdit()->setFocus();
        rig.page.activateWindow();
        QTest::keyClick(rig.signIn()->identifierField()->lineEdit(), Qt::Key_Return);
        // Still no request after Enter in the identifier, so that key did not submit the form.
        QCOMPARE(rig.requests("authSignIn"), size_t(0));
        QTest::keyClick(rig.signIn()->passwordField()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(rig.settled());
        // The wrong password comes back as the server's sentence; every text stays.
        QCOMPARE(rig.controller.status(), AuthStatus::signedOut);
        QVERIFY(rig.bannerShown());
        QCOMPARE(rig.bannerText(), QStringLiteral("The username/email or password you entered is incorrect."));
        QCOMPARE(rig.signIn()->identifierField()->text(), QStringLiteral("  maya "));
        QCOMPARE(rig.signIn()->passwordField()->text(), QStringLiteral("typed"));
        QVERIFY(Rig::noMessage(rig.signIn()->identifierField()));
        // The spaces stay in the field but not in the request: the identifier is trimmed when it
        // is sent.
        const Json body = LoopbackServer::bodyOf(rig->requestsFor("authSignIn").back());
        QCOMPARE(QString::fromStdString(body.value("username_email", "")), QStringLiteral("maya"));

        // Unticking remember-me changes nothing about storing the session.
        rig.signIn()->options()->rememberMe()->click();
        QVERIFY(!rig.page.rememberMe());
        Rig::type(rig.signIn()->passwordField(), demoPassword);
        rig.signIn()->submitButton()->click();
        // Checked without waiting, since the page must be busy as soon as the click returns; a
        // later check could find the answer already in.
        QVERIFY(rig.page.isBusy());
        QVERIFY(rig.signIn()->submitButton()->isBusy());
        QVERIFY(!rig.signIn()->submitButton()->isEnabled());
        rig.signIn()->submitButton()->click();  // ignored while busy
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.controller.status(), AuthStatus::authenticated);
        // One request with the wrong password and one with the right one; the click made while
        // busy would have been the third.
        QCOMPARE(rig.requests("authSignIn"), size_t(2));
        // The token is in the credential store although remember-me was unticked before this
        // sign-in.
        QVERIFY(!rig.credentials.values.value(QStringLiteral("auth_token")).isEmpty());
    }

    void passwordVisibilityToggles() {
        Rig rig;
        InputField* password = rig.signIn()->passwordField();
        QVERIFY(password->isObscured());
        // The tooltip names what a click will do, so it reads the opposite of the present state.
        QCOMPARE(password->visibilityToggle()->toolTip(), QStringLiteral("Show password"));
        password->visibilityToggle()->click();
        QVERIFY(!password->isObscured());
        QCOMPARE(password->visibilityToggle()->toolTip(), QStringLiteral("Hide password"));
    }

    void twoFactorWrongThenRightCode() {
        Rig rig;
        Rig::type(rig.signIn()->identifierField(), QStringLiteral("omar"));
        Rig::type(rig.signIn()->passwordField(), demoPassword);
        rig.signIn()->submitButton()->click();
        // The password was right, but the account also wants a code, so the status stops here
        // instead of at authenticated.
        QTRY_COMPARE(rig.controller.status(), AuthStatus::requiresTwoFactor);
        QCOMPARE(rig.page.shownForm(), AuthCard::Form::twoFactor);
        QVERIFY(!rig.bannerShown());
        QCOMPARE(rig.page.card()->title()->text(), QStringLiteral("Verification Code"));
        QCOMPARE(rig.twoFactor()->methodBanner()->text(), QStringLiteral("Method: Authenticator app"));

        // A blank code sends nothing.
        Rig::type(rig.twoFactor()->codeField(), QStringLiteral("   "));
        QTest::keyClick(rig.twoFactor()->codeField()->lineEdit(), Qt::Key_Return);
        // Spaces alone count as blank, so the form stops the code itself.
        QCOMPARE(rig.requests("authTwoFactorVerify"), size_t(0));

        Rig::type(rig.twoFactor()->codeField(), QStringLiteral("000000"));
        rig.twoFactor()->submitButton()->click();
        // While the code is checked the card stays on it, busy, never the sign-in form.
        QCOMPARE(rig.page.shownForm(), AuthCard::Form::twoFactor);
        // Checked right after the click, while the request is still under way. The status has
        // moved on from requiresTwoFactor at that moment, so the card cannot choose its form from
        // the status alone.
        QVERIFY(rig.twoFactor()->submitButton()->isBusy());
        QVERIFY(!rig.signIn()->isVisibleTo(&rig.page));
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.controller.status(), AuthStatus::requiresTwoFactor);
        QCOMPARE(rig.page.shownForm(), AuthCard::Form::twoFactor);
        QVERIFY(rig.bannerShown());
        QCOMPARE(rig.bannerText(), QStringLiteral("The verification code is incorrect."));
        // A refused code stays in its field to be corrected, and the sign-in form behind it keeps
        // its text too.
        QCOMPARE(rig.twoFactor()->codeField()->text(), QStringLiteral("000000"));
        QCOMPARE(rig.signIn()->identifierField()->text(), QStringLiteral("omar"));

        // A blank code after a failure clears the banner and still sends nothing.
        Rig::type(rig.twoFactor()->codeField(), QString());
        // Counts requests of every kind, so the check below would notice any call and not just
        // another verification.
        const size_t before = rig->requests().size();
        QTest::keyClick(rig.twoFactor()->codeField()->lineEdit(), Qt::Key_Return);
        QVERIFY(!rig.bannerShown());
        QCOMPARE(rig->requests().size(), before);

        // The code comes from the server, with a space on each side, to show that spaces picked up
        // by pasting do not spoil it.
        Rig::type(rig.twoFactor()->codeField(), QStringLiteral(" ") + rig->twoFactorCode() + QStringLiteral(" "));
        rig.twoFactor()->submitButton()->click();
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.controller.status(), AuthStatus::authenticated);
    }

    void twoFactorLeadsBackToSignIn() {
        Rig rig;
        Rig::type(rig.signIn()->identifierField(), QStringLiteral("omar"));
        Rig::type(rig.signIn()->passwordField(), demoPassword);
        rig.signIn()->submitButton()->click();
        QTRY_COMPARE(rig.page.shownForm(), AuthCard::Form::twoFactor);
        Rig::type(rig.twoFactor()->codeField(), QStringLiteral("000000"));
        rig.twoFactor()->submitButton()->click();
        QTRY_VERIFY(rig.settled());
        QVERIFY(rig.bannerShown());

        // The failed code above has left a banner and a pending sign-in behind, so the way back
        // has both to clear.
        TextLinkButton* back = rig.twoFactor()->backButton();
        QVERIFY(back->isVisibleTo(&rig.page));
        QCOMPARE(back->accessibleName(), QStringLiteral("Back to sign in"));
        const size_t before = rig->requests().size();
        back->click();
        QCOMPARE(rig.page.shownForm(), AuthCard::Form::signIn);
        QCOMPARE(rig.controller.status(), AuthStatus::signedOut);
        QVERIFY(!rig.controller.pendingTwoFactor());
        QVERIFY(!rig.bannerShown());
        // Going back is a local matter: the pending sign-in is dropped without telling the server.
        QCOMPARE(rig->requests().size(), before);
        // The sign-in form was hidden and not emptied, so the member can submit again without
        // typing.
        QCOMPARE(rig.signIn()->identifierField()->text(), QStringLiteral("omar"));
        QCOMPARE(rig.signIn()->passwordField()->text(), demoPassword);

        // Signing in again asks for the code afresh, with an empty field, and the code still works.
        rig.signIn()->submitButton()->click();
        QTRY_COMPARE(rig.page.shownForm(), AuthCard::Form::twoFactor);
        // The refused 000000 from the first round must not come back with the new request for a
        // code.
        QVERIFY(rig.twoFactor()->codeField()->text().isEmpty());
        Rig::type(rig.twoFactor()->codeField(), rig->twoFactorCode());
        rig.twoFactor()->submitButton()->click();
        QTRY_COMPARE(rig.controller.status(), AuthStatus::authenticated);
    }

    void signUpStepsCheckEachStep() {
        Rig rig;
        rig.controller.clearError();
        rig.signIn()->signUpPrompt()->link()->click();
        QCOMPARE(rig.page.shownForm(), AuthCard::Form::signUp);
        QCOMPARE(rig.page.signUpStep(), 0);
        QCOMPARE(rig.page.card()->title()->text(), QStringLiteral("Sign up"));
        // The same two buttons serve all three steps and only their labels change, so these
        // pointers hold for the whole test.
        QToolButton* back = rig.signUp()->backButton();
        PrimaryAuthButton* forward = rig.signUp()->forwardButton();
        QCOMPARE(back->text(), QStringLiteral("Back to sign in"));
        QCOMPARE(forward->label(), QStringLiteral("Continue"));

        // Step 0: only the user name and e-mail are checked.
        Rig::type(rig.signUp()->usernameField(), QStringLiteral("ab"));
        Rig::type(rig.signUp()->emailField(), QStringLiteral("new@velmor"));
        forward->click();
        QCOMPARE(rig.page.signUpStep(), 0);
        QVERIFY(Rig::messageShown(rig.signUp()->usernameField(), "username_min_length"));
        QVERIFY(Rig::messageShown(rig.signUp()->emailField(), "valid_email_required"));
        // The first name is just as empty, but it belongs to the next step and must not be
        // reported yet.
        QVERIFY(Rig::noMessage(rig.signUp()->firstNameField()));
        Rig::type(rig.signUp()->usernameField(), QStringLiteral("new-user"));
        forward->click();
        QVERIFY(Rig::messageShown(rig.signUp()->usernameField(), "username_allowed_characters"));
        // The spaces around both values pass the check and are looked for again in the request at
        // the end.
        Rig::type(rig.signUp()->usernameField(), QStringLiteral("  new_user "));
        Rig::type(rig.signUp()->emailField(), QStringLiteral(" new@velmor.test "));
        // Enter in the last field of a step does what the forward button does.
        QTest::keyClick(rig.signUp()->emailField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(rig.page.signUpStep(), 1);
        QCOMPARE(rig.signUp()->stepHeader()->pills()[0]->state(), SignUpStepPill::State::completed);
        QCOMPARE(rig.signUp()->stepHeader()->pills()[1]->state(), SignUpStepPill::State::active);
        QCOMPARE(back->text(), QStringLiteral("Back"));

        // Step 1: names of two characters at least; the phone may stay empty.
        Rig::type(rig.signUp()->firstNameField(), QStringLiteral(" N "));
        Rig::type(rig.signUp()->lastNameField(), QStringLiteral("  Ew "));
        // " N " trims to one letter and "  Ew " to two, so only the first name is refused.
        forward->click();
        QCOMPARE(rig.page.signUpStep(), 1);
        QVERIFY(Rig::messageShown(rig.signUp()->firstNameField(), "name_min_length"));
        QVERIFY(Rig::noMessage(rig.signUp()->lastNameField()));
        Rig::type(rig.signUp()->firstNameField(), QStringLiteral(" Nia "));
        // Setting the index from code does not emit activated, which Qt keeps for choices made by
        // the user, so the signal is sent by hand on the next line.
        rig.signUp()->genderSelector()->comboBox()->setCurrentIndex(1);
        Q_EMIT rig.signUp()->genderSelector()->comboBox()->activated(1);
        // The value kept is the option's code as text and not its index: index 1 stands for "2".
        QCOMPARE(rig.page.gender(), QStringLiteral("2"));
        forward->click();
        QCOMPARE(rig.page.signUpStep(), 2);
        QCOMPARE(forward->label(), QStringLiteral("Sign up"));

        // Back to step 1 and forward again checks step 1 once more.
        back->click();
        QCOMPARE(rig.page.signUpStep(), 1);
        // Spoils a name that had already passed, to show that passing a step once does not excuse
        // it later.
        Rig::type(rig.signUp()->lastNameField(), QStringLiteral("E"));
        forward->click();
        QCOMPARE(rig.page.signUpStep(), 1);
        Rig::type(rig.signUp()->lastNameField(), QStringLiteral("Ew"));
        forward->click();
        QCOMPARE(rig.page.signUpStep(), 2);

        // Step 2: length, confirmation and the terms box.
        Rig::type(rig.signUp()->passwordField(), QStringLiteral("12345"));
        Rig::type(rig.signUp()->confirmPasswordField(), QStringLiteral("12345"));
        forward->click();
        QVERIFY(Rig::messageShown(rig.signUp()->passwordField(), "password_min_length"));
        Rig::type(rig.signUp()->passwordField(), QStringLiteral("secret1"));
        // The trailing space is the only difference between the two passwords and must be enough
        // to refuse them.
        Rig::type(rig.signUp()->confirmPasswordField(), QStringLiteral("secret1 "));
        forward->click();
        QVERIFY(Rig::noMessage(rig.signUp()->passwordField()));
        QVERIFY(Rig::messageShown(rig.signUp()->confirmPasswordField(), "passwords_do_not_match"));
        Rig::type(rig.signUp()->confirmPasswordField(), QStringLiteral("secret1"));
        QVERIFY(!rig.signUp()->termsRequiredLine()->isVisibleTo(&rig.page));
        // The box starts ticked, so this click takes the acceptance away and the required line
        // appears at once, without a submit.
        rig.signUp()->termsBox()->click();
        QVERIFY(!rig.page.acceptTerms());
        QVERIFY(rig.signUp()->termsRequiredLine()->isVisibleTo(&rig.page));
        // All the texts are valid by now, so the missing acceptance alone keeps Enter from sending
        // the request.
        QTest::keyClick(rig.signUp()->confirmPasswordField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(rig.requests("authSignUp"), size_t(0));
        QCOMPARE(rig.page.signUpStep(), 2);
        rig.signUp()->termsBox()->click();
        QVERIFY(!rig.signUp()->termsRequiredLine()->isVisibleTo(&rig.page));

        forward->click();
        QVERIFY(forward->isBusy());
        // Going back is blocked while the request runs, so the step cannot change under it.
        QVERIFY(!back->isEnabled());
        QTRY_VERIFY(rig.settled());
        QCOMPARE(rig.controller.status(), AuthStatus::authenticated);
        const Json body = LoopbackServer::bodyOf(rig->requestsFor("authSignUp").back());
        QCOMPARE(QString::fromStdString(body.value("username", "")), QStringLiteral("new_user"));
        QCOMPARE(QString::fromStdString(body.value("email", "")), QStringLiteral("new@velmor.test"));
        QCOMPARE(QString::fromStdString(body.value("first_name", "")), QStringLiteral("Nia"));
        QCOMPARE(QString::fromStdString(body.value("last_name", "")), QStringLiteral("Ew"));
        QCOMPARE(QString::fromStdString(body.value("password", "")), QStringLiteral("secret1"));
        QCOMPARE(QString::fromStdString(body.value("gender", "")), QStringLiteral("2"));
        // The fallback "x" differs from the expected empty text, so this also shows that the phone
        // is sent as an empty string and not left out.
        QCOMPARE(QString::fromStdString(body.value("phone", "x")), QString());
    }

    void failedSignUpStaysOnTheLastStep() {
        Rig rig;
        // Fills the steps through the page's own methods and not its buttons, as only the outcome
        // of the last request matters here.
        rig.page.setAuthMode(AuthPanelMode::signUp);
        Rig::type(rig.signUp()->usernameField(), QStringLiteral("maya"));  // taken
        Rig::type(rig.signUp()->emailField(), QStringLiteral("maya2@velmor.test"));
        rig.page.goToNextSignUpStep();
        Rig::type(rig.signUp()->firstNameField(), QStringLiteral("Maya"));
        Rig::type(rig.signUp()->lastNameField(), QStringLiteral("Two"));
        rig.page.goToNextSignUpStep();
        Rig::type(rig.signUp()->passwordField(), QStringLiteral("secret1"));
        Rig::type(rig.signUp()->confirmPasswordField(), QStringLiteral("secret1"));
        // The task succeeds although the server refuses the name: a refusal is reported through
        // the controller's status and message and not as a failed task.
        QVERIFY(awaitTask(rig.page.submitSignUp()).succeeded());
        QCOMPARE(rig.controller.status(), AuthStatus::signedOut);
        QCOMPARE(rig.page.signUpStep(), 2);
        QCOMPARE(rig.page.shownForm(), AuthCard::Form::signUp);
        QVERIFY(rig.bannerShown());
        QVERIFY(rig.bannerText().contains(QLatin1String("already taken")));
        // The password stays as well, so the member only has to go back and choose another name.
        QCOMPARE(rig.signUp()->passwordField()->text(), QStringLiteral("secret1"));
    }

    void switchingFormsClearsTheErrorAndKeepsTexts() {
        Rig rig;
        Rig::type(rig.signIn()->identifierField(), QStringLiteral("maya"));
        Rig::type(rig.signIn()->passwordField(), QStringLiteral("wrong"));
        // Awaiting the task runs the event loop until the answer is in, so the banner can be
        // checked straight away.
        QVERIFY(awaitTask(rig.page.submitSignIn()).succeeded());
        QVERIFY(rig.bannerShown());
        // Asking for the mode already shown changes nothing, the error included.
        rig.page.setAuthMode(AuthPanelMode::signIn);
        QVERIFY(rig.bannerShown());

        rig.page.setAuthMode(AuthPanelMode::signUp);
        QVERIFY(!rig.bannerShown());
        // The message is cleared in the controller and not just hidden on the card; otherwise the
        // next rebuild would bring it back.
        QVERIFY(!rig.controller.errorMessage());
        QCOMPARE(rig.page.card()->subtitle()->text(), QStringLiteral("Follow the steps to join Velmor Chat"));
        Rig::type(rig.signUp()->usernameField(), QStringLiteral("someone"));
        Rig::type(rig.signUp()->emailField(), QStringLiteral("someone@velmor.test"));
        rig.page.goToNextSignUpStep();
        rig.page.goToNextSignUpStep();  // names missing: stays
        QCOMPARE(rig.page.signUpStep(), 1);
        rig.page.goToPreviousSignUpStep();
        // The second call finds the page on step 0 already and must leave it there; only the
        // button's click on step 0 leads out of sign-up.
        rig.page.goToPreviousSignUpStep();
        QCOMPARE(rig.page.signUpStep(), 0);
        rig.signUp()->backButton()->click();  // back to sign in on step 0
        QCOMPARE(rig.page.shownForm(), AuthCard::Form::signIn);
        QCOMPARE(rig.signIn()->identifierField()->text(), QStringLiteral("maya"));
        rig.page.setAuthMode(AuthPanelMode::signUp);
        QCOMPARE(rig.page.signUpStep(), 0);
        QCOMPARE(rig.signUp()->usernameField()->text(), QStringLiteral("someone"));
    }

    void subtitleNamesTheApp() {
        Rig rig;
        AppSettings settings;
        // The ampersand has to come through as it is, neither taken for a shortcut marker nor
        // escaped.
        settings.appName = QStringLiteral("Site & Co");
        rig.page.setValues(AppThemeMode::system, AppLocale{}, settings, false);
        QCOMPARE(rig.page.card()->subtitle()->text(), QStringLiteral("Sign in to continue to Site & Co"));
        // By default a QLabel guesses whether its text is rich text, so without this setting
        // markup inside a text could be rendered.
        QCOMPARE(rig.page.card()->title()->textFormat(), Qt::PlainText);
    }

    void headerControlsAskTheRoot() {
        Rig rig;
        // The page only asks for a new theme or language; its owner decides and answers through
        // setValues(). The spies stand in for that owner.
        QSignalSpy themes(&rig.page, &LoginPreviewPage::themeModeChangeRequested);
        QSignalSpy locales(&rig.page, &LoginPreviewPage::localeChangeRequested);
        ThemeModeSwitcher* switcher = rig.page.header()->themeSwitcher();
        QVERIFY(switcher->buttonFor(AppThemeMode::system)->isSelected());
        switcher->buttonFor(AppThemeMode::system)->click();  // already current: still asked
        switcher->buttonFor(AppThemeMode::dark)->click();
        QCOMPARE(themes.count(), 2);
        QCOMPARE(themes[0][0].value<AppThemeMode>(), AppThemeMode::system);
        QCOMPARE(themes[1][0].value<AppThemeMode>(), AppThemeMode::dark);
        QCOMPARE(switcher->buttonFor(AppThemeMode::dark)->toolTip(), QStringLiteral("Dark mode"));

        LanguageSelector* language = rig.page.header()->languageSelector();
        const QList<QAction*> entries = language->menu()->actions();
        // One entry for each language on offer, so this number changes when a language is added.
        QCOMPARE(entries.size(), 13);
        QCOMPARE(entries.first()->text(), AppTranslations::supportedLanguages().first().nativeName);
        QVERIFY(entries.first()->isChecked());
        QAction* brazilian = nullptr;
        // Finds the entry by its data, which holds language and country together, since the
        // visible text is the language's own name.
        for (QAction* entry : entries)
            if (entry->data().toString() == QLatin1String("pt_BR")) brazilian = entry;
        QVERIFY(brazilian);
        brazilian->trigger();
        // The selector shows the choice at once, before the owner has answered.
        QCOMPARE(language->shownText(), QStringLiteral("PT-BR"));
        QCOMPARE(locales.count(), 1);
        const AppLocale chosen = locales[0][0].value<AppLocale>();
        QCOMPARE(chosen.languageCode, QStringLiteral("pt"));
        QCOMPARE(chosen.countryCode, std::optional<QString>(QStringLiteral("BR")));
        // The owner's answer: the same locale and the dark theme, after which the selector must
        // keep its text and the matching entries must be marked.
        rig.page.setValues(AppThemeMode::dark, chosen, AppSettings{}, true);
        QCOMPARE(language->shownText(), QStringLiteral("PT-BR"));
        QVERIFY(brazilian->isChecked());
        QVERIFY(switcher->buttonFor(AppThemeMode::dark)->isSelected());
    }

    void navigationRowShares_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("backNeeds");
        QTest::addColumn<int>("forwardNeeds");
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<int>("backWidth");
        QTest::addColumn<int>("forwardWidth");
        // After a gap of 14 there are 600 left, split one to two. Both labels fit into their
        // shares.
        QTest::newRow("one share and two") << 614 << 150 << 180 << false << 200 << 400;
        // Of the 376 left after the gap a third would be 125, too little for the 168 the back
        // label needs. It gets its 168 and the forward button the other 208, which still covers
        // its 180.
        QTest::newRow("back takes what its label needs") << 390 << 168 << 180 << false << 168 << 208;
        // The labels need 168 + 180 = 348 and only 286 are left after the gap, so the buttons
        // stand one above the other, each at full width.
        QTest::newRow("both cut side by side: stacked") << 300 << 168 << 180 << true << 300 << 300;
    }
    void navigationRowShares() {
        QFETCH(int, width);
        QFETCH(int, backNeeds);
        QFETCH(int, forwardNeeds);
        QFETCH(bool, stacked);
        QFETCH(int, backWidth);
        QFETCH(int, forwardWidth);
        const SignUpNavigationRow::Arrangement a = SignUpNavigationRow::arrangementFor(width, backNeeds, forwardNeeds);
        QCOMPARE(a, (SignUpNavigationRow::Arrangement{stacked, backWidth, forwardWidth}));
    }

    void stepPillWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("needs");
        QTest::addColumn<QList<int>>("widths");
        // Two gaps of 10 leave 368, a third of which is 122 in whole pixels, enough for the widest
        // need of 110.
        QTest::newRow("all fit: equal") << 388 << QList<int>{100, 110, 100} << QList<int>{122, 122, 122};
        // An equal share of 122 would cut the 145. The needs add up to 350, so the 18 left of 368
        // are handed out as 6 to each pill.
        QTest::newRow("a long label takes room from the others") << 388 << QList<int>{105, 145, 100}
                                                                 << QList<int>{111, 151, 106};
        // The needs add up to 350 but only 280 are left after the gaps, so each pill gets 93 and
        // the labels are shortened.
        QTest::newRow("no room for all: equal and cut") << 300 << QList<int>{105, 145, 100} << QList<int>{93, 93, 93};
    }
    void stepPillWidths() {
        QFETCH(int, width);
        QFETCH(QList<int>, needs);
        QFETCH(QList<int>, widths);
        QCOMPARE(SignUpStepHeader::widthsFor(width, needs), widths);
    }

    // Every text of the card shows whole at the sizes the window opens at and in long languages.
    void cardLabelsAreWhole_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("language");
        // Four sizes by four languages give 16 rows. The first two sizes lie in the side-by-side
        // layout and the others in the stacked one.
        for (const QSize size : {QSize(1280, 800), QSize(1180, 800), QSize(900, 700), QSize(800, 560)})
            for (const char* language : {"en", "de", "ru", "ar"})
                QTest::addRow("%dx%d %s", size.width(), size.height(), language) << size << QString::fromLatin1(language);
    }
    void cardLabelsAreWhole() {
        QFETCH(QSize, window);
        QFETCH(QString, language);
        // The language is set before the page is built, so its texts and sizes are right from the
        // start.
        AppTranslations::setCurrentLocale(AppTranslations::languageForCode(language).locale);
        Rig rig;
        // Arabic runs from right to left, and the mirrored layout has to fit just as well.
        rig.page.setLayoutDirection(language == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
        rig.page.resize(window);
        for (const AuthPanelMode mode : {AuthPanelMode::signIn, AuthPanelMode::signUp}) {
            rig.page.setAuthMode(mode);
            // Gives the layout time to settle after the change of form; widths read earlier could
            // belong to the old arrangement.
            QTest::qWait(50);
            for (QWidget* widget : rig.page.card()->findChildren<QWidget*>()) {
                if (!widget->isVisibleTo(&rig.page)) continue;
                auto* label = qobject_cast<QLabel*>(widget);
                // Labels that wrap may be narrower than their size hint, so only unwrapped labels
                // and buttons are measured by width.
                const bool singleLine = (label && !label->wordWrap()) || qobject_cast<QAbstractButton*>(widget);
                // A pill knows by itself whether its label was shortened, so it is asked directly;
                // the size hint below is not used for it.
                if (auto* pill = qobject_cast<SignUpStepPill*>(widget)) {
                    QVERIFY2(pill->showsWholeLabel(), qPrintable(pill->accessibleName()));
                    continue;
                }
                if (!singleLine) continue;
                QVERIFY2(widget->width() >= widget->sizeHint().width(),
                         qPrintable(QStringLiteral("%1 \"%2\" is %3 wide, needs %4")
                                        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName())
                                        .arg(widget->width())
                                        .arg(widget->sizeHint().width())));
            }
        }
        AppTranslations::setCurrentLocale(AppLocale{QStringLiteral("en"), std::nullopt});
    }

    void firstFieldTakesTheFocus() {
        Rig rig;
        // Asks the page and not the application for its focus widget, which works even when the
        // window is not the active one.
        QCOMPARE(rig.page.focusWidget(), rig.signIn()->identifierField()->lineEdit());
        rig.page.setAuthMode(AuthPanelMode::signUp);
        QCOMPARE(rig.page.focusWidget(), rig.signUp()->usernameField()->lineEdit());
        Rig::type(rig.signUp()->usernameField(), QStringLiteral("someone"));
        Rig::type(rig.signUp()->emailField(), QStringLiteral("someone@velmor.test"));
        rig.page.goToNextSignUpStep();
        QCOMPARE(rig.page.focusWidget(), rig.signUp()->firstNameField()->lineEdit());
        rig.page.setAuthMode(AuthPanelMode::signIn);
        QCOMPARE(rig.page.focusWidget(), rig.signIn()->identifierField()->lineEdit());

        // Where the card stands below the showcase, the page scrolls the focused field into sight.
        rig.page.hide();
        // At 900 wide the layout is stacked, so the card starts below the showcase. The page is
        // hidden during the resize and shown again, so that it has to place the view as it does
        // when it opens.
        rig.page.resize(900, 700);
        rig.page.show();
        auto* scroll = rig.page.findChild<QScrollArea*>(QStringLiteral("loginScrollArea"));
        QWidget* identifier = rig.signIn()->identifierField();
        // Maps the field into the viewport's coordinates and asks for all of it, so a field cut at
        // the edge does not count as seen.
        auto inSight = [&] {
            const QRect field(identifier->mapTo(scroll->viewport(), QPoint(0, 0)), identifier->size());
            return scroll->viewport()->rect().contains(field);
        };
        QTRY_VERIFY(inSight());
        // Shows that the page really scrolled and that the field was not in view from the top
        // anyway.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
    }

    // What the card says of a failure is read out, and the keyboard is where the member
    // types the answer: the field that failed its check, or the one the refused request
    // came from, with its text chosen for retyping.
    void failuresAreSpokenAndKeepTheKeyboard_data() {
        // One row fails the form's own check and the other is refused by the server, so both
        // sources of a message have to be spoken.
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("focused");
        QTest::newRow("empty identifier")
            << QString() << QStringLiteral("typed") << AppTranslations::text(QStringLiteral("enter_email_or_username"))
            << QStringLiteral("identifier");
        QTest::newRow("wrong password") << QStringLiteral("maya") << QStringLiteral("wrong")
                                        << QStringLiteral("The username/email or password you entered is incorrect.")
                                        << QStringLiteral("password");
    }
    void failuresAreSpokenAndKeepTheKeyboard() {
        QFETCH(QString, identifier);
        QFETCH(QString, password);
        QFETCH(QString, spoken);
        QFETCH(QString, focused);
        Rig rig;
        rig.page.activateWindow();
        // The application reports a focus widget only while one of its windows is active, so the
        // checks of the keyboard below depend on this.
        QVERIFY(QTest::qWaitForWindowActive(&rig.page));
        // Starts listening before anything fails, so the announcement cannot be missed.
        AnnouncementListener listener;
        Rig::type(rig.signIn()->identifierField(), identifier);
        Rig::type(rig.signIn()->passwordField(), password);
        // The focus is put on the password in both rows. For the empty identifier it has to move
        // away, for the wrong password it has to end there again.
        rig.signIn()->passwordField()->lineEdit()->setFocus();
        QTest::keyClick(rig.signIn()->passwordField()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(listener.heard(spoken), 15000);
        QTRY_VERIFY(rig.settled());
        InputField* field =
            focused == QLatin1String("password") ? rig.signIn()->passwordField() : rig.signIn()->identifierField();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(field->lineEdit()), 15000);
        // The field that failed its check, or whose text was refused, says why when the
        // reader comes to it.
        QCOMPARE(QAccessible::queryAccessibleInterface(field->lineEdit())->text(QAccessible::Description), spoken);
        // The next key goes into it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Q"));
        // Enough to show where the key went, whether it replaced the chosen text or was added to
        // it.
        QVERIFY(field->text().endsWith(QLatin1Char('Q')));
        // The banner that is handed in again at every rebuild is not said twice.
        listener.clear();
        // Passes the same values through the page again while the failure still stands; the
        // cleared listener must stay silent about it.
        rig.page.setValues(AppThemeMode::system, AppLocale{}, AppSettings{}, true);
        QVERIFY(!listener.heard(spoken));
    }

    // After a resize the form is in sight, not the top half of a page laid out for another
    // width; the card grows, never an inner scroll bar, when the error banner comes.
    void resizedPageShowsTheForm_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1100x700") << QSize(1100, 700);
        QTest::newRow("900x700") << QSize(900, 700);
    }
    void resizedPageShowsTheForm() {
        QFETCH(QSize, size);
        Rig rig;
        auto* scroll = rig.page.findChild<QScrollArea*>(QStringLiteral("loginScrollArea"));
        // Starts from a place a third of the way down, so the view after the resize comes from the
        // page's own choice and not from a lucky start.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 3);
        rig.page.resize(size);
        QWidget* identifier = rig.signIn()->identifierField();
        auto inSight = [&](QWidget* w) {
            const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            return scroll->viewport()->rect().contains(r);
        };
        QTRY_VERIFY(inSight(identifier));
        // Both fields must be in view, so a page that just scrolls the first one to the bottom
        // edge does not pass.
        QTRY_VERIFY(inSight(rig.signIn()->passwordField()));
    }
    void errorBannerGrowsTheCard() {
        Rig rig;
        // Taken before the failure, as the banner's text must not squeeze the card to a narrower
        // width.
        const int width = rig.page.card()->width();
        Rig::type(rig.signIn()->identifierField(), QStringLiteral("maya"));
        Rig::type(rig.signIn()->passwordField(), QStringLiteral("wrong"));
        rig.signIn()->submitButton()->click();
        QTRY_VERIFY(rig.settled());
        QTRY_VERIFY(rig.bannerShown());
        QTRY_VERIFY(!rig.page.cardArea()->verticalScrollBar()->isVisible());
        QVERIFY(rig.page.card()->width() >= width);
        // Without a scroll bar a card that is too tall would simply be cut off, so its height is
        // compared with the area as well.
        QVERIFY(rig.page.card()->height() <= rig.page.cardArea()->viewport()->height());
        // The sign-up profile step too: its buttons are inside the card's area.
        rig.page.setAuthMode(AuthPanelMode::signUp);
        Rig::type(rig.signUp()->usernameField(), QStringLiteral("someone"));
        Rig::type(rig.signUp()->emailField(), QStringLiteral("someone@velmor.test"));
        rig.page.goToNextSignUpStep();
        QTRY_VERIFY(!rig.page.cardArea()->verticalScrollBar()->isVisible());
        QTRY_VERIFY(rig.page.card()->height() <= rig.page.cardArea()->viewport()->height());
    }

    void tabGoesFromControlToControl() {
        Rig rig;
        QList<QWidget*> stops;
        QWidget* widget = rig.signIn()->identifierField()->lineEdit();
        // The focus chain is a ring, so the walk ends when it is back at its first widget. The
        // condition stands at the end because it is already met at the start.
        do {
            // The chain also holds hidden widgets, such as those of the other forms, and ones that
            // Tab passes over; neither is a stop.
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&rig.page)) stops << widget;
            widget = widget->nextInFocusChain();
        } while (widget != rig.signIn()->identifierField()->lineEdit());
        QVERIFY(stops.contains(rig.signIn()->passwordField()->lineEdit()));
        // A scroll area among the stops would take a press of Tab without offering the member
        // anything to fill in or press.
        for (QWidget* stop : stops)
            QVERIFY2(!qobject_cast<QAbstractScrollArea*>(stop), qPrintable(stop->objectName()));
    }

    void fieldsAreNamedByTheirLabels() {
        Rig rig;
        auto name = [](InputField* field) { return field->lineEdit()->accessibleName(); };
        QCOMPARE(name(rig.signIn()->identifierField()), QStringLiteral("Email or Username"));
        QCOMPARE(name(rig.signIn()->passwordField()), QStringLiteral("Password"));
        // The hint of a field goes into its description, so a screen reader says it after the
        // name; a field without a hint, such as the first name, has an empty one.
        QCOMPARE(rig.signIn()->identifierField()->lineEdit()->accessibleDescription(),
                 QStringLiteral("Enter your email or username"));
        QCOMPARE(name(rig.twoFactor()->codeField()), QStringLiteral("Verification Code"));
        QCOMPARE(name(rig.signUp()->usernameField()), QStringLiteral("Username"));
        QCOMPARE(name(rig.signUp()->emailField()), QStringLiteral("Email"));
        QCOMPARE(name(rig.signUp()->firstNameField()), QStringLiteral("First Name"));
        QCOMPARE(rig.signUp()->firstNameField()->lineEdit()->accessibleDescription(), QString());
        QCOMPARE(name(rig.signUp()->phoneField()), QStringLiteral("Phone"));
        QCOMPARE(name(rig.signUp()->confirmPasswordField()), QStringLiteral("Confirm Password"));
        // Changes the language while the page is open: the names must follow without the page
        // being built again.
        AppTranslations::setCurrentLocale(AppLocale{QStringLiteral("fr"), std::nullopt});
        QCOMPARE(name(rig.signIn()->passwordField()), AppTranslations::text(QStringLiteral("password")));
        AppTranslations::setCurrentLocale(AppLocale{QStringLiteral("en"), std::nullopt});
    }

    // What assistive technology reads is what the screen shows, never markup; and every control
    // has a name.
    void accessibleTextsArePlain() {
        Rig rig;
        // Matches tags and character references. <b> and &amp; are found, while "a < b" and "Site
        // & Co" are not, because a letter, slash or exclamation mark must follow the bracket and a
        // semicolon must end the named reference.
        const QRegularExpression markup(QStringLiteral("<[a-zA-Z/!][^>]*>|&[a-zA-Z]+;|&#"));
        for (QWidget* widget : rig.page.findChildren<QWidget*>()) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            // Not every widget has an accessible interface, and one without it has no text to
            // check.
            if (!accessible) continue;
            for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
                const QString text = accessible->text(kind);
                QVERIFY2(!text.contains(markup), qPrintable(QStringLiteral("%1: %2").arg(widget->objectName(), text)));
            }
            // A control reached by Tab without a name would be announced as nothing useful. Scroll
            // areas are left out, since they are not controls.
            if ((widget->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractScrollArea*>(widget))
                QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                         qPrintable(QString::fromLatin1(widget->metaObject()->className()) + widget->objectName()));
        }
    }

    void previewMotion() {
        Rig rig;
        LoginPreviewImage* preview = rig.page.showcase()->preview();
        // 0 is the lowest point of the float and 1 the highest; the two rectangles are its
        // extremes.
        const QRect low = preview->pictureRectFor(0);
        const QRect high = preview->pictureRectFor(1);
        // Scaled about the middle of its leading edge: 5 below rest, then 7 above it.
        QCOMPARE(high.left(), low.left());
        // From 5 below rest to 7 above it the centre travels 12; the rectangles hold whole pixels,
        // hence the tolerance of one.
        QVERIFY(qAbs((low.center().y() - high.center().y()) - 12) <= 1);
        // The picture is drawn at 0.99 of its width at the bottom and 1.015 at the top. Dividing
        // by 0.99 gives the width at rest: 990 at the bottom means 1000 at rest and 1015 at the
        // top.
        QVERIFY(qAbs(high.width() - qRound(low.width() / 0.99 * 1.015)) <= 1);
        // There and back in 8400 ms, eased at both ends.
        QCOMPARE(preview->floatAt(0), 0.0);
        QCOMPARE(preview->floatAt(4200), 1.0);
        QCOMPARE(preview->floatAt(8400), 0.0);
        // A tenth of the way up in time. Steady motion would give 0.1, so a smaller value shows
        // the slow start.
        QVERIFY(preview->floatAt(420) < 0.1);
        // Easing that is the same at both ends passes the middle of the way at half the time.
        QVERIFY(qAbs(preview->floatAt(2100) - 0.5) < 0.01);
    }

    // The preview repaints only when its picture moves by a whole pixel, and only its picture:
    // the rest of the page stays as it is while the sign-in screen idles.
    void previewRepaintsOnlyWhereItMoves() {
        Rig rig;
        rig.page.resize(1280, 800);
        // Lets the paints caused by showing and resizing the page finish before the counting
        // begins.
        QTest::qWait(100);
        LoginPreviewImage* preview = rig.page.showcase()->preview();
        PaintCounter previewPaints, others;
        preview->installEventFilter(&previewPaints);
        // A sample from the header, the showcase, the card and the feature strip, so a repaint
        // spreading from the preview to its surroundings would be noticed.
        for (QWidget* widget : {static_cast<QWidget*>(rig.page.header()), static_cast<QWidget*>(rig.page.showcase()->headline()),
                                static_cast<QWidget*>(rig.page.showcase()->apiBasePill()),
                                static_cast<QWidget*>(rig.page.card()->title()), static_cast<QWidget*>(rig.signIn()->submitButton()),
                                static_cast<QWidget*>(rig.page.featureStrip())})
            widget->installEventFilter(&others);
        QTest::qWait(1500);
        // The counter serves all the watched widgets together, so a single paint of one of them
        // fails the test.
        QCOMPARE(others.paints, 0);
        // About 40 pixel steps per 4200 ms: far fewer paints than frames at a display's rate.
        QVERIFY2(previewPaints.paints > 0 && previewPaints.paints < 30, qPrintable(QString::number(previewPaints.paints)));

        // Within one pixel step nothing is painted; a step paints where the picture was and is.
        // Posted paints are delivered at once, without running the preview's own timer.
        preview->removeEventFilter(&previewPaints);
        // Puts the float at a known value and delivers the paint, so that drawnRect() below
        // belongs to this position.
        preview->setFloatValue(0);
        QCoreApplication::sendPostedEvents();
        const QRect before = preview->drawnRect();
        PaintCounter steps;
        preview->installEventFilter(&steps);
        // A thousandth of the 12 pixels of travel is about 0.01 pixel, too little to move the
        // picture to another pixel.
        preview->setFloatValue(0.001);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(preview->drawnRect(), before);
        QCOMPARE(steps.paints, 0);
        // Half the travel is about 6 pixels, so this step has to paint.
        preview->setFloatValue(0.5);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(steps.paints, 1);
        // The old place must be repainted to wipe the picture away and the new one to draw it;
        // nothing outside the two may be touched.
        QVERIFY(before.united(preview->drawnRect()).contains(steps.lastRect));
        QVERIFY(steps.lastRect.height() < preview->height());
    }

    // Nobody sees a hidden or minimised window: its animations stop ticking and go on when it
    // is back, the preview from where it stopped.
    void animationsRunOnlyWhileSeen() {
        Rig rig;
        QVERIFY(QTest::qWaitForWindowExposed(&rig.page));
        LoginPreviewImage* preview = rig.page.showcase()->preview();
        // Made as a child of the card, so it is hidden and shown along with the page and is
        // deleted by its parent.
        auto* spinner = new CircularProgressIndicator(rig.page.card());
        spinner->show();
        QTRY_VERIFY(preview->isAnimating());
        QVERIFY(spinner->isSpinning());
        // Positive offsets point down: 5 below rest at the start and 7 above it at the top.
        QCOMPARE(LoginPreviewImage::offsetFor(0), 5.0);
        QCOMPARE(LoginPreviewImage::offsetFor(1), -7.0);

        rig.page.hide();
        // Hiding takes effect before hide() returns, so both animations must have stopped already
        // and no wait is needed.
        QVERIFY(!preview->isAnimating());
        QVERIFY(!spinner->isSpinning());
        // The motion's clock stands still while hidden, whatever was last drawn.
        const qint64 stoppedAt = preview->elapsedMs();
        // Long enough for a clock that was still running to show a difference.
        QTest::qWait(300);
        QCOMPARE(preview->elapsedMs(), stoppedAt);
        // Started just before the page is shown, so its reading is an upper limit for the time the
        // animation can have run since.
        QElapsedTimer sinceShown;
        sinceShown.start();
        rig.page.show();
        QTRY_VERIFY(preview->isAnimating());
        QVERIFY(spinner->isSpinning());
        // It goes on from there: no more has run than the time since it was shown again.
        const qint64 ran = preview->elapsedMs() - stoppedAt;
        QVERIFY2(ran >= 0 && ran <= sinceShown.elapsed(), qPrintable(QString::number(ran)));
        // The window has to be on screen again before it is minimised, or there would be no
        // animation to stop.
        QVERIFY(QTest::qWaitForWindowExposed(&rig.page));

        rig.page.showMinimized();
        // Minimising goes through the window system and may be reported later, so this check
        // retries where the one after hide() did not.
        QTRY_VERIFY(!preview->isAnimating());
        QVERIFY(!spinner->isSpinning());
        rig.page.showNormal();
        QTRY_VERIFY(preview->isAnimating());
        QTRY_VERIFY(spinner->isSpinning());
    }

    // The preview keeps one picture, at the size it is drawn at, and a coarse copy of the shading
    // behind it: never the decoded asset, a full copy of what lies behind it or of the whole page. And what it paints behind the picture joins
    // the page without a seam, while the page shows its gradient.
    void previewKeepsSmallCopiesOfAnInvisibleSeam() {
        Rig rig;
        rig.page.resize(1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.page));
        LoginPreviewImage* preview = rig.page.showcase()->preview();
        // A filled rectangle means that the picture has been drawn at least once, so the kept
        // images can be measured.
        QTRY_VERIFY(!preview->drawnRect().isEmpty());
        const QImage shot = rig.page.grab().toImage();
        // With this attribute Qt does not paint the page behind the preview first, so the preview
        // has to draw the backdrop itself; this is why a seam could show at all.
        QVERIFY(preview->testAttribute(Qt::WA_OpaquePaintEvent));
        // The size of one picture as large as the preview, at four bytes for each pixel.
        const qint64 area = qint64(preview->width()) * preview->height() * 4;
        // Leaves an eighth above one full picture for the coarse shading; a second full copy would
        // double the amount and fail.
        QVERIFY2(preview->keptImageBytes() <= area * 9 / 8, qPrintable(QString::number(preview->keptImageBytes())));

        const QPoint corner = preview->mapTo(&rig.page, QPoint(0, 0));
        // Allows 2 steps of 255 in each channel, for the rounding between two separately painted
        // gradients.
        const auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
        };
        // From the pixel just inside the corner these steps lead to (-1, 2), left of the preview,
        // and to (2, -1), above it, so two of its edges are checked.
        for (const QPoint& step : {QPoint(-2, 1), QPoint(1, -2)}) {
            const QColor inside = shot.pixelColor(corner + QPoint(1, 1));
            const QColor outside = shot.pixelColor(corner + QPoint(1, 1) + step);
            QVERIFY2(near(inside, outside), qPrintable(inside.name() + QLatin1Char(' ') + outside.name()));
        }
        // From the top-left corner to the bottom-right one the backdrop darkens.
        const QColor top = shot.pixelColor(2, 2), bottom = shot.pixelColor(shot.width() - 14, shot.height() - 2);
        // Guards the check above: on a page of one flat colour the edges would match without
        // showing anything about the gradient.
        QVERIFY2(top.lightness() > bottom.lightness(), qPrintable(top.name() + QLatin1Char(' ') + bottom.name()));
    }

    // Where the page cuts the preview off at its bottom edge, the shading behind the picture runs
    // on to the edge as the page's own does: no band darkens there.
    void previewShadingRunsOnToThePageEdge() {
        Rig rig;
        rig.page.resize(1280, 720);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.page));
        LoginPreviewImage* preview = rig.page.showcase()->preview();
        QTRY_VERIFY(!preview->drawnRect().isEmpty());
        const QPoint corner = preview->mapTo(&rig.page, QPoint(0, 0));
        // The test means something only if the preview reaches past the bottom of the page, so a
        // layout in which it fits is reported as a failure with its own message.
        QVERIFY2(corner.y() + preview->height() > rig.page.height(), "the preview is not cut off by the page");
        const QImage shot = rig.page.grab().toImage();
        const int bottom = shot.height() - 1;
        // Beside the picture, where only the shading shows.
        const int x = corner.x() + qMax(1, preview->drawnRect().left() / 2);
        const QColor edge = shot.pixelColor(x, bottom), above = shot.pixelColor(x, bottom - 6);
        // The gradient changes little over 6 pixels, so a larger step in lightness would be a band
        // along the edge.
        QVERIFY2(qAbs(edge.lightness() - above.lightness()) <= 3, qPrintable(edge.name() + QLatin1Char(' ') + above.name()));
    }
};

// The tests use widgets, so this main creates a full QApplication.
QTEST_MAIN(TestLoginPreviewPage)
#include "tst_login_preview_page.moc"
