/*
 * Checks the colours that the light and dark themes derive from a set of colour settings, and that
 * two ways of painting a soft shadow end in identical pixels. Theme colours come from settings
 * passed in, while the brand gradient reads settings stored for the whole process, which have to
 * be set before it is asked for.
 */
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/soft_shadow.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class TestAppTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultGradient() {
        // brandGradient takes no settings, so the defaults are stored first; otherwise the result
        // would depend on what ran earlier.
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

    // A shadow told what its face covers looks the same once the face is painted, at any offset
    // of the face within the pixel grid.
    void shadowUnderItsFaceLooksTheSame_data() {
        QTest::addColumn<QRectF>("face");
        QTest::addColumn<qreal>("radius");
        // The fractional origins put the face's edges inside pixels, where antialiasing blends
        // face and shadow. The last row has a radius of 28 on a face 40 by 30, more than half of
        // either side.
        QTest::newRow("card") << QRectF(40.5, 30.5, 300, 220) << 28.0;
        QTest::newRow("panel") << QRectF(12.25, 18.75, 360, 250) << 24.0;
        QTest::newRow("radius past the face") << QRectF(60, 60, 40, 30) << 28.0;
    }
    void shadowUnderItsFaceLooksTheSame() {
        QFETCH(QRectF, face);
        QFETCH(qreal, radius);
        // Paints the same scene twice over, differing just in whether the shadow is told the face;
        // a null rectangle means it is told nothing.
        const auto paint = [&](bool told) {
            QImage image(420, 320, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            SoftShadow::paint(painter, face.adjusted(4, 4, -4, 0), radius, QColor(0, 0, 0, 90), 22, 8,
                              told ? face : QRectF());
            painter.setPen(QPen(QColor(200, 200, 210), 1));
            // The face is opaque and hides any shadow left out beneath it, so a difference could
            // show only along its blended edge or outside.
            painter.setBrush(QColor(250, 250, 255));
            painter.drawRoundedRect(face, radius, radius);
            return image;
        };
        QCOMPARE(paint(true), paint(false));
    }
};

QTEST_GUILESS_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
