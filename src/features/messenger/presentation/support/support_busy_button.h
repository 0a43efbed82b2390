#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QColor>
#include <QPushButton>

class CircularProgressIndicator;

// A push button with an icon that a small spinner replaces while it is busy (busy also
// disables it).
class SupportBusyButton : public QPushButton {
    Q_OBJECT
public:
    SupportBusyButton(AppIconGlyph glyph, const QString& role, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // The icon's colour and the spinner's.
    void setInk(const QColor& icon, const QColor& spinner);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    AppIconGlyph glyph_;
    bool busy_ = false;
    QColor icon_;
    CircularProgressIndicator* spinner_;
};
