/*
 * Paints the rounded box around an editor and lays out the icon, the editor and an optional
 * trailing control in a row. The outline is worked out in paintEvent() from failed_, the editor's
 * focus and the look, so a change to any of them only has to request a repaint.
 */
#include "features/auth/presentation/widgets/input_frame.h"

#include "core/theme/app_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

InputFrame::InputFrame(AppIconGlyph glyph, QWidget* editor, QWidget* parent)
    : QWidget(parent), glyph_(glyph), editor_(editor), icon_(new QLabel(this)), layout_(new QHBoxLayout(this)) {
    layout_->setContentsMargins(16, 14, 16, 14);
    layout_->setSpacing(12);
    icon_->setFixedSize(20, 20);
    // Presses on the icon fall through to the frame, which then focuses the editor.
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout_->addWidget(icon_);
    editor_->setParent(this);
    layout_->addWidget(editor_, 1);
    editor_->installEventFilter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
}

void InputFrame::setTrailing(QWidget* trailing) {
    trailing->setParent(this);
    layout_->addWidget(trailing);
}

void InputFrame::setFailed(bool failed) {
    failed_ = failed;
    update();
}

void InputFrame::applyLook(const LoginLook& look) {
    look_ = look;
    icon_->setPixmap(AppIcon::pixmap(glyph_, 20, look.mutedText, devicePixelRatioF()));
    update();
}

bool InputFrame::eventFilter(QObject* watched, QEvent* event) {
    // The focus belongs to the editor, so its coming and going would not repaint the frame's
    // outline by itself.
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, event);
}

void InputFrame::mousePressEvent(QMouseEvent* event) {
    editor_->setFocus(Qt::MouseFocusReason);
    Q_EMIT pressed();
    event->accept();
}

void InputFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = editor_->hasFocus();
    QColor outline = look_.border;
    qreal width = 1.0;
    // Failure wins over focus for the colour, but focus still thickens the line, from 1.2 to 1.8.
    if (failed_) {
        outline = look_.error;
        width = focused ? 1.8 : 1.2;
    } else if (focused) {
        outline = look_.primary;
        width = 1.8;
    }
    // A pen is centred on its path, so the path moves in by half the width, 0.9 for a 1.8 line;
    // otherwise the outer half would be clipped.
    const qreal inset = width / 2;
    painter.setPen(QPen(outline, width));
    painter.setBrush(look_.inputFill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 16, 16);
}
