#pragma once

#include "core/config/app_settings.h"
#include "features/auth/presentation/login_look.h"

#include <QList>
#include <QWidget>

class FeatureItem;
class TwoToneLabel;

// The three feature tiles, wrapping centred, and under them the footer line with the
// version and "Powered by" the app name.
class FeatureStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumStripWidth = 1140;
    static constexpr int gapAcross = 22;
    static constexpr int gapDown = 18;
    static constexpr int footerGap = 20;

    explicit FeatureStrip(QWidget* parent = nullptr);

    const QList<FeatureItem*>& items() const { return items_; }
    TwoToneLabel* footer() const { return footer_; }
    // Tiles per line at a width.
    static int tilesPerLine(int width, int tiles);

    void setAppName(const QString& appName);
    void retranslate();
    void applyLook(const LoginLook& look);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* event) override;

private:
    void arrange();

    QList<FeatureItem*> items_;
    TwoToneLabel* footer_;
    QString appName_;
};
