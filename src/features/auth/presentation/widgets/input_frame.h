#pragma once

#include "core/theme/app_icon_glyph.h"
#include "features/auth/presentation/login_look.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

// The filled, outlined box of a form field around its editor: a muted leading icon, the
// editor, and an optional trailing control. The outline turns primary while the editor has
// focus and takes the error colour while the field's check has failed.
class InputFrame : public QWidget {
    Q_OBJECT
public:
    InputFrame(AppIconGlyph glyph, QWidget* editor, QWidget* parent = nullptr);

    void setTrailing(QWidget* trailing);
    void setFailed(bool failed);
    bool isFailed() const { return failed_; }
    void applyLook(const LoginLook& look);
    QWidget* editor() const { return editor_; }

Q_SIGNALS:
    void pressed();

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    AppIconGlyph glyph_;
    QWidget* editor_;
    QLabel* icon_;
    QHBoxLayout* layout_;
    LoginLook look_;
    bool failed_ = false;
};
