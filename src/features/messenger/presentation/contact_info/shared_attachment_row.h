#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QAbstractButton>
#include <QColor>

class MessengerActionIcon;

// One file or link: a tinted icon tile, the title over a muted subtitle, and optionally a
// download button. The whole row is the tap target; without an action it ignores taps.
class SharedAttachmentRow : public QAbstractButton {
    Q_OBJECT
public:
    struct Values {
        AppIconGlyph icon = AppIconGlyph::document;
        QColor color;
        QString title;
        QString subtitle;
        bool hasAction = true;
        bool hasDownload = false;
        bool isDark = false;
    };

    explicit SharedAttachmentRow(Values values, QWidget* parent = nullptr);
    const Values& values() const { return values_; }
    MessengerActionIcon* downloadButton() const { return download_; }
    QSize sizeHint() const override { return {280, rowHeight}; }
    QSize minimumSizeHint() const override { return {120, rowHeight}; }

    static constexpr int rowHeight = 48;

Q_SIGNALS:
    void activated();
    void downloadRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    Values values_;
    MessengerActionIcon* download_ = nullptr;
};
