/*
 * Wraps the sign-in card in a scroll area that either fills a row or grows with the card.
 * setBounded() switches between the two by changing the margins, the card's alignment and the size
 * policy. Resizes and the holder's layout requests lead to updateScrollBar(), and
 * contentHeightChanged() signals that contentHeight() may give a new answer.
 */
#include "features/auth/presentation/widgets/glass_login_area.h"

#include "features/auth/presentation/widgets/auth_card.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

GlassLoginArea::GlassLoginArea(AuthCard* card, QWidget* parent)
    : QScrollArea(parent), holder_(new QWidget), holderLayout_(new QVBoxLayout(holder_)), card_(card) {
    setObjectName(QStringLiteral("glassLoginArea"));
    setFrameShape(QFrame::NoFrame);
    // Tab goes from field to field; the scroll area follows the focus by itself.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    holderLayout_->setContentsMargins(0, 0, 0, 0);
    // The holder joins first: the card, joining last, is restyled once with all it holds.
    setWidget(holder_);
    // After setWidget, which turns it on: the page's backdrop shows around the card.
    holder_->setAutoFillBackground(false);
    holderLayout_->addWidget(card_);
    // Layout requests reach the holder when the card's size needs change, and eventFilter() passes
    // the news on.
    holder_->installEventFilter(this);
    setBounded(false, 0);
}

void GlassLoginArea::setBounded(bool bounded, int sideInset) {
    bounded_ = bounded;
    holderLayout_->setContentsMargins(sideInset, 0, sideInset, 0);
    holderLayout_->setAlignment(card_, bounded ? (Qt::AlignTrailing | Qt::AlignVCenter) : (Qt::AlignHCenter | Qt::AlignTop));
    QSizePolicy policy(QSizePolicy::Ignored, bounded ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // Has to agree with hasHeightForWidth(), which is also true only while unbounded.
    policy.setHeightForWidth(!bounded);
    setSizePolicy(policy);
    updateGeometry();
    updateScrollBar();
}

int GlassLoginArea::contentHeight() const {
    // Measures at the area's own width, not the viewport's, so showing the bar does not alter the
    // answer that decided to show it.
    return holder_->layout()->hasHeightForWidth() ? holder_->layout()->totalHeightForWidth(width())
                                                  : holder_->sizeHint().height();
}

void GlassLoginArea::updateScrollBar() {
    const bool needed = bounded_ && contentHeight() > height();
    const Qt::ScrollBarPolicy policy = needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
}

void GlassLoginArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    updateScrollBar();
    // A change of height alone leaves the card's height at this width as it was, so nothing is
    // announced.
    if (event->oldSize().width() != width()) Q_EMIT contentHeightChanged();
}

QSize GlassLoginArea::sizeHint() const {
    const QSize hint = holder_->sizeHint();
    // Bounded, a tall card asks for at most 600, since it can scroll; unbounded, it asks for its
    // full height.
    return {hint.width(), bounded_ ? qMin(hint.height(), 600) : hint.height()};
}

QSize GlassLoginArea::minimumSizeHint() const {
    if (bounded_) return {120, 120};
    return sizeHint();
}

int GlassLoginArea::heightForWidth(int width) const {
    if (holder_->layout()->hasHeightForWidth()) return holder_->layout()->totalHeightForWidth(width);
    return holder_->sizeHint().height();
}

bool GlassLoginArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == holder_ && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        updateScrollBar();
        Q_EMIT contentHeightChanged();
    }
    return QScrollArea::eventFilter(watched, event);
}
