/*
 * Builds a menu row with a title and an on/off word, and reports activation by mouse or keyboard
 * through clicked(). The state is read once, in the constructor, and activation changes nothing in
 * the row itself, so acting on the signal is up to its receiver.
 */
#include "features/messenger/presentation/navigation/profile_menu_toggle_row.h"

#include "core/theme/accessible_role.h"
#include "core/theme/app_neutral_colors.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

ProfileMenuToggleRow::ProfileMenuToggleRow(const QString& title, bool on, bool isDark, QWidget* parent,
                                           Qt::LayoutDirection direction)
    : QWidget(parent), state_(new QLabel), dark_(isDark) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // Lets the row take focus by Tab and by click, which the key handling and the focus highlight
    // rely on.
    setFocusPolicy(Qt::StrongFocus);
    AccessibleRole::setChoice(this, AccessibleRole::Choice::toggle);
    AccessibleRole::setChosen(this, on);
    auto* layout = new QHBoxLayout(this);
    // The words start where the menu's other entries start theirs, after its icon column.
    // It reads as the menu does from the start, before the menu takes it in.
    setLayoutDirection(direction);
    // Margins are not mirrored: in right-to-left the start is the right one.
    const int start = textInset(direction);
    if (direction == Qt::RightToLeft)
        layout->setContentsMargins(14, 8, start, 8);
    else
        layout->setContentsMargins(start, 8, 14, 8);
    layout->setSpacing(18);
    auto* label = new QLabel(title);
    // Plain text keeps a title containing markup characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppNeutralColors::strongText(isDark).name()));
    layout->addWidget(label, 1);
    state_->setText(AppTranslations::text(on ? QStringLiteral("on") : QStringLiteral("off")));
    state_->setTextFormat(Qt::PlainText);
    const QColor color = on ? AppNeutralColors::online() : AppNeutralColors::mutedText(isDark);
    state_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(color.name()));
    layout->addWidget(state_);
    // Follows the setText() call above because it reads the word back: a screen reader hears the
    // title, a comma and the state.
    setAccessibleName(title + QStringLiteral(", ") + state_->text());
}

QString ProfileMenuToggleRow::stateText() const { return state_->text(); }

void ProfileMenuToggleRow::mouseReleaseEvent(QMouseEvent* event) {
    // Counts on release inside the row, so dragging off before letting go cancels the press.
    if (rect().contains(event->position().toPoint())) Q_EMIT clicked();
}

void ProfileMenuToggleRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    // Keys other than Return, Enter and Space go to the base class, which leaves them unaccepted
    // so a parent can handle them.
    QWidget::keyPressEvent(event);
}

void ProfileMenuToggleRow::paintEvent(QPaintEvent*) {
    // Hover and keyboard focus share one highlight; without either, nothing is painted and the
    // background behind shows through.
    if (!underMouse() && !hasFocus()) return;
    QPainter painter(this);
    QColor hover = AppNeutralColors::mutedText(dark_);
    hover.setAlphaF(0.12);
    painter.fillRect(rect(), hover);
}
