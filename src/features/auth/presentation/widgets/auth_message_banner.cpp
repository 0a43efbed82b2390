/*
 * Shows plain, wrapping, mouse-selectable text in a box coloured through a style sheet. The kind
 * is fixed at construction, and applyLook() combines it with the dark flag to choose one of four
 * colour pairs. It must be called again when the theme changes.
 */
#include "features/auth/presentation/widgets/auth_message_banner.h"

AuthMessageBanner::AuthMessageBanner(bool error, QWidget* parent) : QLabel(parent), error_(error) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void AuthMessageBanner::applyLook(const LoginLook& look) {
    QColor text, background;
    if (error_) {
        text = look.dark ? QColor(0xFF, 0xB4, 0xAB) : QColor(0xB4, 0x23, 0x18);
        background = look.dark ? QColor(0x45, 0x1A, 0x1A) : QColor(0xFF, 0xE6, 0xE4);
    } else {
        text = look.dark ? QColor(0xF5, 0xF7, 0xFF) : QColor(0x12, 0x17, 0x2A);
        background = look.dark ? QColor(0x0E, 0x15, 0x22) : QColor(0xF4, 0xF6, 0xFD);
    }
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 16px; padding: 14px;"
                                 " font-size: 14px; font-weight: 700; }")
                      .arg(background.name(), text.name()));
}
