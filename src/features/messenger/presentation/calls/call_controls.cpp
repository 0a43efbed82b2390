/*
 * Keeps one button per control, matched by position, and lays the buttons out in centred rows that
 * wrap at the widget's width. setControls grows or shrinks the set of buttons, writes the new
 * values into them and calls relayout, which also runs on a resize or a change of layout
 * direction. A click looks its control up in controls_ at that moment, so a button's single
 * connection stays right when its position gets another control. rowsFor makes the wrapping
 * decision for both relayout and heightFor.
 */
#include "features/messenger/presentation/calls/call_controls.h"

#include "features/messenger/presentation/calls/call_action_button.h"

#include <QEvent>
#include <QStyle>

CallControls::CallControls(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void CallControls::setControls(const QList<CallScreenRules::Control>& controls)
{
    if (controls == controls_ && !buttons_.isEmpty())
        return;
    controls_ = controls;
    // Buttons are kept by position, so a press that toggles a label keeps focus on its button.
    while (buttons_.size() > controls_.size())
        delete buttons_.takeLast();
    while (buttons_.size() < controls_.size()) {
        auto* button = new CallActionButton(this);
        // Taken before the append, so it is the position the new button is about to get.
        const int index = int(buttons_.size());
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            if (index < controls_.size())
                Q_EMIT pressed(controls_.at(index).button);
        });
        // A child created after its parent is already visible stays hidden until it is shown.
        button->show();
        buttons_.append(button);
    }
    for (int i = 0; i < controls_.size(); ++i) {
        const CallScreenRules::Control& c = controls_.at(i);
        buttons_.at(i)->setValues({c.icon, c.label, c.background, Qt::white});
        buttons_.at(i)->setObjectName(QStringLiteral("callButton%1").arg(int(c.button)));
    }
    relayout();
}

CallActionButton* CallControls::button(CallScreenRules::Button which) const
{
    for (int i = 0; i < controls_.size(); ++i) {
        if (controls_.at(i).button == which)
            return buttons_.at(i);
    }
    return nullptr;
}

QList<QList<int>> CallControls::rowsFor(int width) const
{
    QList<QList<int>> rows;
    int used = 0;
    for (int i = 0; i < buttons_.size(); ++i) {
        const int w = buttons_.at(i)->sizeHint().width();
        // The used > 0 test lets a button wider than the widget keep a row of its own. With
        // 64-pixel buttons and a width of 200, two take 146 and a third would need 228, so it
        // wraps.
        if (rows.isEmpty() || (used > 0 && used + spacing + w > width)) {
            rows.append(QList<int>());
            used = 0;
        }
        used += (used > 0 ? spacing : 0) + w;
        rows.last().append(i);
    }
    return rows;
}

int CallControls::heightFor(int width) const
{
    const int rows = int(rowsFor(width).size());
    const int rowHeight = buttons_.isEmpty() ? 0 : buttons_.first()->sizeHint().height();
    return rows * rowHeight + qMax(0, rows - 1) * spacing;
}

void CallControls::resizeEvent(QResizeEvent*)
{
    relayout();
}

void CallControls::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout();
    QWidget::changeEvent(event);
}

void CallControls::relayout()
{
    int y = 0;
    for (const QList<int>& row : rowsFor(width())) {
        int rowWidth = 0;
        int rowHeight = 0;
        for (int i : row) {
            rowWidth += buttons_.at(i)->sizeHint().width() + (rowWidth > 0 ? spacing : 0);
            rowHeight = qMax(rowHeight, buttons_.at(i)->sizeHint().height());
        }
        // Two 64-pixel buttons in a width of 300 take 146, so they start at 77 and 159; mirrored,
        // the first one lands at 159.
        int x = (width() - rowWidth) / 2;
        for (int i : row) {
            const QSize hint = buttons_.at(i)->sizeHint();
            // A right-to-left screen reads its buttons from the right, the hang-up last.
            buttons_.at(i)->setGeometry(QStyle::visualRect(layoutDirection(), rect(), QRect(QPoint(x, y), hint)));
            x += hint.width() + spacing;
        }
        y += rowHeight + spacing;
    }
}
