#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QAbstractButton>

#include <optional>

class CircularProgressIndicator;

// The workspace's plain buttons: filled in the primary or the error colour, outlined or
// text-only in the primary colour, or text-only in the error colour; an optional icon before
// the label, or the icon alone. While busy a small spinner replaces the label and presses do
// nothing; while working it stands in the icon's place beside the label.
class MessengerButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Variant { filled, filledDanger, text, danger, outlined };

    explicit MessengerButton(Variant variant, QWidget* parent = nullptr);

    Variant variant() const { return variant_; }
    void setLabel(const QString& label);
    QString label() const { return label_; }
    void setIcon(std::optional<AppIconGlyph> glyph);
    void setDark(bool isDark);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    void setWorking(bool working);
    bool isWorking() const { return working_; }
    void setMinimumFace(QSize size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    QColor foreground() const;
    // Where the icon (or the working spinner) stands.
    QRectF iconRect() const;
    void placeSpinner();

    Variant variant_;
    QString label_;
    std::optional<AppIconGlyph> glyph_;
    bool dark_ = false;
    bool busy_ = false;
    bool working_ = false;
    QSize minimumFace_{0, 40};
    CircularProgressIndicator* spinner_;
};
