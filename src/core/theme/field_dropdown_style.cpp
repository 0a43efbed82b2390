/*
 * Gives a combo box and its popup one look through generated style sheets. Applying a style the
 * first time attaches a keeper object to the box; later calls find that keeper by name and hand it
 * the new style. The keeper holds a copy of the style, so it can rebuild the sheet when the layout
 * direction flips and recut the popup's rounded shape when its size changes.
 */
#include "core/theme/field_dropdown_style.h"

#include "core/theme/dropdown_accessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QStyledItemDelegate>

namespace {

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Used for both the arrow's width and the text padding on that side, so long text never runs under
// the arrow.
constexpr int arrowRoom = 40;

// Keeps the box's sheet for its direction and rounds the popup's window, which is a
// top-level frame of its own that no sheet reaches.
class DropdownKeeper : public QObject {
public:
    // The box owns the keeper, so both go together. Asking for the view here makes Qt create the
    // popup, whose window can then be filtered before it first opens.
    DropdownKeeper(QComboBox* box, const FieldDropdownStyle& style)
        : QObject(box), box_(box), popup_(box->view()->window()), style_(style) {
        setObjectName(name());
        box->installEventFilter(this);
        popup_->installEventFilter(this);
        restyle();
    }

    static QString name() { return QStringLiteral("fieldDropdownKeeper"); }

    void setStyle(const FieldDropdownStyle& style) {
        style_ = style;
        restyle();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::LayoutDirectionChange) restyle();
        // The mask is cut from the current size, so it must be redone on each resize. A new radius
        // shows from the next resize or opening.
        if (watched == popup_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(popup_->rect()), style_.radius, style_.radius);
            popup_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void restyle() {
        box_->setStyleSheet(style_.styleSheet(box_->layoutDirection()));
        // The popup is a separate object that can go before the keeper, hence the guarded pointer.
        if (popup_) popup_->setStyleSheet(
            QStringLiteral("QComboBoxPrivateContainer { background: %1; border: none; }").arg(css(style_.surface)));
    }

    QComboBox* box_;
    QPointer<QWidget> popup_;
    FieldDropdownStyle style_;
};

}  // namespace

QString FieldDropdownStyle::styleSheet(Qt::LayoutDirection direction) const {
    QColor tint = accent;
    tint.setAlphaF(dark ? 0.22f : 0.12f);
    const bool rtl = direction == Qt::RightToLeft;
    // Padding runs top, right, bottom, left and is not mirrored by itself: with the defaults it is
    // 0 40 0 14 left to right and 0 14 0 40 right to left.
    const QString padding = rtl ? QStringLiteral("0px %1px 0px %2px").arg(startPadding).arg(arrowRoom)
                                : QStringLiteral("0px %1px 0px %2px").arg(arrowRoom).arg(startPadding);
    // Each arg call fills the lowest placeholders left: the first takes %1 to %9, the next %10,
    // the last %11 and %12. A new placeholder must keep that order. The height loses 2 for the two
    // 1px borders, so 44 becomes 42 of content.
    return QStringLiteral(
               "QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: %5px; padding: %7;"
               " min-height: %6px; max-height: %6px; combobox-popup: 0; }"
               "QComboBox:focus { border: 1px solid %4; }"
               "QComboBox:disabled { color: %8; }"
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center %9; width: %10px;"
               " border: none; background: transparent; }"
               "QComboBox::down-arrow { image: url(%11); width: 18px; height: 18px; }"
               "QComboBox QAbstractItemView { color: %1; background: %2; border: 1px solid %3; border-radius: %5px;"
               " padding: 4px; outline: none; selection-background-color: %12; selection-color: %1; }"
               "QComboBox QAbstractItemView::item { min-height: 34px; padding: 0px 10px; border-radius: 8px; }"
               "QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover"
               " { background: %12; color: %1; }")
        .arg(css(text), css(surface), css(border), css(accent), QString::number(radius), QString::number(height - 2),
             padding, css(mutedText), QStringLiteral("right"))
        .arg(arrowRoom)
        .arg(dark ? QStringLiteral(":/assets/icons/expand_more_dark.svg") : QStringLiteral(":/assets/icons/expand_more_light.svg"),
             css(tint));
}

void FieldDropdownStyle::apply(QComboBox* box) const {
    // Items take the sheet's sizes only through a styled delegate.
    if (!qobject_cast<QStyledItemDelegate*>(box->itemDelegate())) box->setItemDelegate(new QStyledItemDelegate(box));
    // The name is what makes this cast valid: no other direct child of the box may carry it.
    if (QObject* keeper = box->findChild<QObject*>(DropdownKeeper::name(), Qt::FindDirectChildrenOnly)) {
        static_cast<DropdownKeeper*>(keeper)->setStyle(*this);
        return;
    }
    new DropdownKeeper(box, *this);
    DropdownAccessible::enable(box);
}
