/*
 * Shows the progress through sign-up as a row of three pills. setStep() gives each pill its state,
 * and arrange() places them with the widths that widthsFor() works out from their size hints.
 * Whatever changes a label's width or the direction has to lead to arrange() again, since no
 * layout does the placing.
 */
#include "features/auth/presentation/widgets/sign_up_step_header.h"

#include "features/auth/presentation/widgets/sign_up_step_pill.h"
#include "translations/app_translations.h"

#include <QEvent>
#include <QStyle>

namespace {
// Used for both sharing out the width and placing the pills, so the two agree.
constexpr int gap = 10;
constexpr int pillHeight = 44;
}  // namespace

SignUpStepHeader::SignUpStepHeader(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The count of three is tied to the key list in retranslate() and to the sum in
    // minimumSizeHint().
    for (int i = 0; i < 3; ++i) pills_.append(new SignUpStepPill(i + 1, this));
    setStep(0);
    retranslate();
}

// With width 320 and three pills the room is 300, or 100 each. Needs of 80, 90 and 100 get equal
// pills. Needs of 80, 90 and 120 total 290, so each gains 10 / 3 = 3, giving 83, 93 and 123; the
// rounding leaves one pixel over. A total above 300 falls back to 100 each. The empty case returns
// early to avoid dividing by zero.
QList<int> SignUpStepHeader::widthsFor(int width, const QList<int>& needs) {
    const int n = int(needs.size());
    if (n == 0) return {};
    const int room = width - gap * (n - 1);
    const int equal = room / n;
    int total = 0;
    bool allFit = true;
    for (const int need : needs) {
        total += need;
        allFit = allFit && need <= equal;
    }
    QList<int> widths;
    for (const int need : needs) {
        if (allFit || total > room) widths.append(equal);
        else widths.append(need + (room - total) / n);  // the spare room goes to all alike
    }
    return widths;
}

QSize SignUpStepHeader::sizeHint() const {
    int width = gap * int(pills_.size() - 1);
    for (SignUpStepPill* pill : pills_) width += pill->sizeHint().width();
    return {width, pillHeight};
}

QSize SignUpStepHeader::minimumSizeHint() const { return {3 * 60 + 2 * gap, pillHeight}; }

// Step 1 gives completed, active, later. A step of 3 or more would mark all of them completed.
void SignUpStepHeader::setStep(int step) {
    step_ = step;
    for (int i = 0; i < pills_.size(); ++i) {
        pills_[i]->setState(i == step ? SignUpStepPill::State::active
                            : i < step ? SignUpStepPill::State::completed
                                       : SignUpStepPill::State::later);
    }
}

void SignUpStepHeader::retranslate() {
    const char* keys[] = {"sign_up_account", "sign_up_profile", "sign_up_secure"};
    for (int i = 0; i < pills_.size(); ++i) pills_[i]->setLabel(AppTranslations::text(QString::fromLatin1(keys[i])));
    // New labels change the size hint, so the outer layout is told; arrange() follows because an
    // unchanged header width brings no resize event.
    updateGeometry();
    arrange();
}

void SignUpStepHeader::applyLook(const LoginLook& look) {
    for (SignUpStepPill* pill : pills_) pill->applyLook(look);
}

bool SignUpStepHeader::event(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange) arrange();
    return QWidget::event(event);
}

void SignUpStepHeader::resizeEvent(QResizeEvent*) { arrange(); }

// Equal pills, as long as every label fits in its pill; a long label (in Arabic, say) gets the
// room it needs from the others while there is enough for all, and is cut only when there is not.
void SignUpStepHeader::arrange() {
    QList<int> needs;
    for (SignUpStepPill* pill : pills_) needs.append(pill->sizeHint().width());
    const QList<int> widths = widthsFor(width(), needs);
    int x = 0;
    for (int i = 0; i < pills_.size(); ++i) {
        // x counts from the leading edge, and visualRect() mirrors the result in right-to-left.
        pills_[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), QRect(x, 0, widths[i], pillHeight)));
        x += widths[i] + gap;
    }
}
