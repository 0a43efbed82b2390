#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QColor>
#include <QWidget>

#include <optional>

// A small rounded pill with an optional icon and a text: the status pill, the neutral mini
// pill, the header's count chip and the accent count pill.
class SupportPill : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor fill;
        QColor border;  // invalid for none
        QColor text;
        QColor icon;
        bool bold = true;
        int height = 24;
        int fontPixelSize = 12;
    };

    explicit SupportPill(QWidget* parent = nullptr);

    void setContent(std::optional<AppIconGlyph> glyph, const QString& text);
    void setLook(const Look& look);
    QString text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The pill of a ticket status, in its status colour.
    static Look statusLook(const QString& status, bool dark);
    static Look neutralLook(bool dark);
    static Look accentLook(bool dark);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont textFont() const;

    std::optional<AppIconGlyph> glyph_;
    QString text_;
    Look look_;
};
