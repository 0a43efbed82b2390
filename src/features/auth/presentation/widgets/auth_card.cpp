/*
 * Stacks the brand mark, titles, error banner and sign-in form in one column, and paints a rounded
 * face with a shadow behind them. The two-factor and sign-up forms join that column when first
 * requested, and showForm() keeps one form visible at a time. The form on show and the compact
 * flag both feed applyMetrics(), which sets margins, fonts and the width limit. The last look is
 * stored, so a form created later can be styled on creation.
 */
#include "features/auth/presentation/widgets/auth_card.h"

#include "core/theme/app_logo.h"
#include "core/theme/soft_shadow.h"
#include "core/theme/spoken_notice.h"
#include "features/auth/presentation/widgets/auth_message_banner.h"
#include "features/auth/presentation/widgets/sign_in_form.h"
#include "features/auth/presentation/widgets/sign_up_form.h"
#include "features/auth/presentation/widgets/two_factor_form.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

AuthCard::AuthCard(QWidget* parent)
    : QWidget(parent),
      layout_(new QVBoxLayout(this)),
      brandMark_(new AppLogo(this, QSize(136, 46))),
      title_(new QLabel(this)),
      subtitle_(new QLabel(this)),
      errorHolder_(new QWidget(this)),
      error_(new AuthMessageBanner(true, errorHolder_)),
      signIn_(new SignInForm(this)) {
    setObjectName(QStringLiteral("authCard"));
    brandMark_->setObjectName(QStringLiteral("brandMark"));
    title_->setObjectName(QStringLiteral("cardTitle"));
    subtitle_->setObjectName(QStringLiteral("cardSubtitle"));
    error_->setObjectName(QStringLiteral("errorBanner"));
    for (QLabel* label : {title_, subtitle_}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    // The space below the banner belongs to the holder, so hiding the holder removes the 18 pixel
    // gap together with the message.
    auto* errorLayout = new QVBoxLayout(errorHolder_);
    errorLayout->setContentsMargins(0, 0, 0, 18);
    errorLayout->addWidget(error_);
    errorHolder_->hide();
    SpokenNotice::mark(error_);

    layout_->setSpacing(0);
    layout_->addWidget(brandMark_, 0, Qt::AlignHCenter);
    // applyMetrics() finds this gap and the one after the subtitle by position, at items 1 and 5.
    // Inserting anything above them means changing those indexes too.
    layout_->addSpacing(20);
    layout_->addWidget(title_);
    layout_->addSpacing(10);
    layout_->addWidget(subtitle_);
    layout_->addSpacing(26);
    layout_->addWidget(errorHolder_);
    layout_->addWidget(signIn_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    applyMetrics();
}

// Creates the form hidden, right after the sign-in form, and styles it if a look has already
// arrived. The pointer is set before formCreated is emitted, so a listener may call this method
// again and get the same form instead of creating another.
TwoFactorForm* AuthCard::twoFactorForm() {
    if (!twoFactor_) {
        twoFactor_ = new TwoFactorForm(this);
        twoFactor_->hide();
        layout_->insertWidget(layout_->indexOf(signIn_) + 1, twoFactor_);
        if (looked_) twoFactor_->applyLook(look_);
        Q_EMIT formCreated(Form::twoFactor);
    }
    return twoFactor_;
}

// Follows the same order as twoFactorForm(), but goes to the end of the column, so the sequence
// stays the same whichever form is created first.
SignUpForm* AuthCard::signUpForm() {
    if (!signUp_) {
        signUp_ = new SignUpForm(this);
        signUp_->hide();
        layout_->addWidget(signUp_);
        if (looked_) signUp_->applyLook(look_);
        Q_EMIT formCreated(Form::signUp);
    }
    return signUp_;
}

bool AuthCard::hasForm(Form form) const {
    switch (form) {
    case Form::signIn: return true;
    case Form::twoFactor: return twoFactor_;
    case Form::signUp: return signUp_;
    }
    return false;
}

void AuthCard::showForm(Form form) {
    // form_ already starts as signIn, so equality alone does not prove that the sign-in form is
    // visible. The extra test lets such a call through while that form is still hidden.
    if (form == form_ && (form_ != Form::signIn || signIn_->isVisibleTo(this))) return;
    form_ = form;
    signIn_->setVisible(form == Form::signIn);
    // A form that does not exist yet is created here if it is the one to show; otherwise there is
    // nothing to hide and it stays uncreated.
    if (twoFactor_ || form == Form::twoFactor) twoFactorForm()->setVisible(form == Form::twoFactor);
    if (signUp_ || form == Form::signUp) signUpForm()->setVisible(form == Form::signUp);
    // The width limit depends on form_, so the metrics must follow every switch.
    applyMetrics();
}

void AuthCard::setTitles(const QString& title, const QString& subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
}

// A message counts as new if the banner was hidden or its text differs, which has to be decided
// before the text is replaced. The same error after a cleared one is therefore spoken again.
// Speaking comes last, once the banner has its text and is no longer hidden.
void AuthCard::setError(const std::optional<QString>& message) {
    // Every rebuild hands the error in again; only a new one is read out.
    const bool fresh = message && (errorHolder_->isHidden() || error_->text() != *message);
    error_->setText(message.value_or(QString()));
    errorHolder_->setVisible(message.has_value());
    if (fresh) SpokenNotice::say(error_);
}

void AuthCard::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    applyMetrics();
}

void AuthCard::applyMetrics() {
    const int across = compact_ ? 22 : 36;
    const int down = compact_ ? 22 : 28;
    // The layout margins include the shadow room, so content is inset from the painted face and
    // not from the widget edge. Normal margins come to 40 at the sides, 32 above and 38 below;
    // compact ones to 26, 26 and 32.
    layout_->setContentsMargins(across + shadowSide, down + shadowTop, across + shadowSide, down + shadowBottom);
    brandMark_->setBox(compact_ ? QSize(116, 38) : QSize(136, 46));
    // Items: mark, gap, title, gap, subtitle, gap, ...
    if (auto* gap = layout_->itemAt(1)->spacerItem()) gap->changeSize(0, compact_ ? 16 : 20);
    if (auto* gap = layout_->itemAt(5)->spacerItem()) gap->changeSize(0, compact_ ? 22 : 26);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(compact_ ? 30 : 39);
    titleFont.setWeight(QFont::Black);
    title_->setFont(titleFont);
    QFont subtitleFont = subtitle_->font();
    subtitleFont.setPixelSize(compact_ ? 16 : 18);
    subtitleFont.setWeight(QFont::DemiBold);
    subtitle_->setFont(subtitleFont);
    // The limit covers face and shadow: 635 + 8 = 643, or 663 for sign-up.
    setMaximumWidth(maximumFaceWidth() + 2 * shadowSide);
    // Resizing a spacer item does not tell its layout, so without this the old gaps could stay in
    // use.
    layout_->invalidate();
    updateGeometry();
}

// A width of 1000 is measured as 643 outside sign-up, since wrapped labels would otherwise report
// too small a height.
int AuthCard::heightForWidth(int width) const { return layout_->totalHeightForWidth(qMin(width, maximumWidth())); }

void AuthCard::setSettings(const AppSettings& settings) { brandMark_->setSettings(settings); }

void AuthCard::applyLook(const LoginLook& look) {
    look_ = look;
    title_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(look.strongText.name()));
    subtitle_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(look.mutedText.name()));
    error_->applyLook(look);
    looked_ = true;
    signIn_->applyLook(look);
    if (twoFactor_) twoFactor_->applyLook(look);
    if (signUp_) signUp_->applyLook(look);
    update();
}

void AuthCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the one pixel border on whole pixels, which keeps the straight
    // edges sharp.
    const QRectF face = QRectF(rect()).adjusted(shadowSide + 0.5, shadowTop + 0.5, -shadowSide - 0.5, -shadowBottom - 0.5);
    QColor shadow = look_.dark ? QColor(0, 0, 0) : QColor(0x3B, 0x3F, 0x7A);
    shadow.setAlphaF(look_.dark ? 0.45 : 0.12);
    // The face is all but opaque: the shadow below it would never show.
    SoftShadow::paint(painter, face.adjusted(4, 4, -4, 0), 28, shadow, 22, 8, face);
    QColor border = look_.dark ? QColor(255, 255, 255, 22) : look_.border;
    painter.setPen(QPen(border, 1));
    painter.setBrush(look_.cardSurface);
    painter.drawRoundedRect(face, 28, 28);
}
