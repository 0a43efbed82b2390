#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"

#include <QTest>

class TestAppTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultGradient() {
        AppColors::setCurrent(AppColorSettings());
        const QGradientStops stops = AppColors::brandGradient().stops();
        QCOMPARE(stops.size(), 3);
        QCOMPARE(stops[0].second.rgba(), QRgb(0xFF5446E8));
        QCOMPARE(stops[1].second.rgba(), QRgb(0xFF6C63FF));
        QCOMPARE(stops[2].second.rgba(), QRgb(0xFF8B7BFF));
    }

    void serverPrimaryEverywhere() {
        AppColorSettings colors;
        colors.primary = Qt::red;
        for (const AppThemeData& theme : {AppTheme::light(colors), AppTheme::dark(colors)}) {
            QCOMPARE(theme.primary, QColor(Qt::red));
            QCOMPARE(theme.inputFocusBorder, QColor(Qt::red));
            QCOMPARE(theme.textButtonLabel, QColor(Qt::red));
            QCOMPARE(theme.segmentedSelectedBorder, QColor(Qt::red));
            QCOMPARE(AppColors::messengerAccentFor(theme.dark), QColor(Qt::red));
        }
    }

    void darkRoles() {
        const AppColorSettings colors;
        const AppThemeData dark = AppTheme::dark(colors);
        QCOMPARE(dark.secondary, colors.accent);
        // FF121A28 moved 36 % and 18 % toward black.
        QCOMPARE(dark.pageBackground, QColor(qRound(0x12 * 0.64), qRound(0x1A * 0.64), qRound(0x28 * 0.64)));
        QCOMPARE(dark.inputFill, QColor(qRound(0x12 * 0.82), qRound(0x1A * 0.82), qRound(0x28 * 0.82)));
        QCOMPARE(AppTheme::light(colors).secondary, colors.secondary);
    }
};

QTEST_GUILESS_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
