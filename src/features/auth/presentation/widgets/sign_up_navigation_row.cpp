/*
 * Places the back and forward buttons by hand, either side by side or stacked. arrangementFor()
 * makes that choice from the width and the two label widths, and both heightForWidth() and
 * arrange() rely on it, so the height requested fits the placement. A resize, a change of
 * direction or a change in a button places them again.
 */
#include "features/auth/presentation/widgets/sign_up_navigation_row.h"

#include "core/theme/primary_auth_button.h"

#include <QEvent>
#include <QStyle>
#include <QToolButton>

SignUpNavigationRow::SignUpNavigationRow(QToolButton* back, PrimaryAuthButton* forward, QWidget* parent)
    : QWidget(parent), back_(back), forward_(forward) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The casts give the list one common type. The row becomes the buttons' parent and so deletes
    // them with itself.
    for (QWidget* button : {static_cast<QWidget*>(back_), static_cast<QWidget*>(forward_)}) {
        button->setParent(this);
        // A new label may need another arrangement.
        button->installEventFilter(this);
    }
    back_->setFixedHeight(backHeight);
}

// With width 344 the share is (344 - 14) / 3 = 110. A back label needing 130 raises that to 130
// and leaves 200 for the forward button: enough for a need of 180, while a need of 210 stacks both
// at the full 344.
SignUpNavigationRow::Arrangement SignUpNavigationRow::arrangementFor(int width, int backNeeds, int forwardNeeds) {
    const int share = (width - gap) / 3;
    const int back = qMax(share, backNeeds);
    const int forward = width - gap - back;
    if (forward >= forwardNeeds) return {false, back, forward};
    return {true, width, width};
}

int SignUpNavigationRow::backNeeds() const { return back_->sizeHint().width(); }

int SignUpNavigationRow::forwardNeeds() const { return forward_->sizeHint().width(); }

// Decides for the width asked about, not the current one. Stacked, a forward button 60 high gives
// 54 + 12 + 60 = 126.
int SignUpNavigationRow::heightForWidth(int width) const {
    const int forward = forward_->sizeHint().height();
    if (!arrangementFor(width, backNeeds(), forwardNeeds()).stacked) return qMax(forward, backHeight);
    return backHeight + stackedGap + forward;
}

QSize SignUpNavigationRow::sizeHint() const {
    const int width = backNeeds() + gap + forwardNeeds();
    return {width, heightForWidth(width)};
}

// Width 0 leaves no room side by side, so this gives the stacked height, the arrangement to expect
// at the narrowest width.
QSize SignUpNavigationRow::minimumSizeHint() const {
    return {qMax(back_->minimumSizeHint().width(), forward_->minimumSizeHint().width()), heightForWidth(0)};
}

bool SignUpNavigationRow::event(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) arrange();
    return QWidget::event(event);
}

// updateGeometry() lets the outer layout ask for the height again; arrange() is called as well
// because the row's own size may stay the same and bring no resize. The event itself is passed on.
bool SignUpNavigationRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange) {
        updateGeometry();
        arrange();
    }
    return QWidget::eventFilter(watched, event);
}

void SignUpNavigationRow::resizeEvent(QResizeEvent*) { arrange(); }

void SignUpNavigationRow::arrange() {
    const Arrangement a = arrangement();
    const int forwardHeight = forward_->sizeHint().height();
    // Rectangles are written for left-to-right and mirrored here. In a row 344 wide, a back button
    // of 130 at x 0 lands at x 214 in right-to-left.
    auto place = [this](QWidget* widget, const QRect& logical) {
        widget->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
    };
    if (a.stacked) {
        place(back_, QRect(0, 0, a.backWidth, backHeight));
        place(forward_, QRect(0, backHeight + stackedGap, a.forwardWidth, forwardHeight));
        return;
    }
    // The back button is centred on the forward button's face, not on the room kept for its
    // lift and shadow.
    const int top = PrimaryAuthButton::faceTop + (PrimaryAuthButton::faceHeight - backHeight) / 2;
    place(back_, QRect(0, top, a.backWidth, backHeight));
    place(forward_, QRect(a.backWidth + gap, 0, a.forwardWidth, forwardHeight));
}
