#pragma once

#include <QList>
#include <QWidget>

#include "features/messenger/presentation/calls/call_screen_rules.h"

class CallActionButton;

// The call screen's row of round buttons, centred, wrapping onto a second row when narrow.
class CallControls : public QWidget {
    Q_OBJECT
public:
    explicit CallControls(QWidget* parent = nullptr);
    void setControls(const QList<CallScreenRules::Control>& controls);
    const QList<CallScreenRules::Control>& controls() const { return controls_; }
    CallActionButton* button(CallScreenRules::Button which) const;
    // The height the rows take at this width.
    int heightFor(int width) const;

    static constexpr int spacing = 18;

Q_SIGNALS:
    void pressed(CallScreenRules::Button button);

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    QList<QList<int>> rowsFor(int width) const;
    void relayout();

    QList<CallScreenRules::Control> controls_;
    QList<CallActionButton*> buttons_;
};
