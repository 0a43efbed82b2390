#include "features/messenger/presentation/shared/elided_label.h"

#include "core/theme/plain_tool_tip.h"

#include <QEvent>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    full_ = text;
    // Each name set is an accessibility event, even when it says the same.
    if (accessibleName() != text) setAccessibleName(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(full_) + margins.left() + margins.right() + 2, QLabel::sizeHint().height()};
}

bool ElidedLabel::event(QEvent* event) {
    // A label follows its text's own direction; these sit at the layout's start instead, so a Latin
    // name in a right-to-left window lines up with its neighbours.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::Polish) {
        setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    }
    const bool handled = QLabel::event(event);
    // A style sheet may change the font after the text was cut for the old one; a label is
    // cut to its width only once it has one on screen.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::Show) {
        elide();
        updateGeometry();
    }
    return handled;
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    const QString shown =
        isVisible() ? fontMetrics().elidedText(full_, Qt::ElideRight, qMax(0, contentsRect().width())) : full_;
    setText(shown);
    const QString tip = shown == full_ ? QString() : PlainToolTip::of(full_);
    if (toolTip() != tip) setToolTip(tip);
}
