/*
 * Turns a ticket's status string into a label, a colour and an icon. Each lookup trims and
 * lower-cases the status for itself, so " Closed " is read as "closed" in all three. A value
 * outside the known ones still gets a result: some text, the accent colour and the information
 * mark.
 */
#include "features/messenger/presentation/support/support_status_text.h"

#include "core/theme/app_colors.h"
#include "translations/app_translations.h"

QString SupportStatusText::label(const QString& status, const QString& fallbackLabel) {
    const QString key = status.trimmed().toLower();
    const bool hasFallback = !fallbackLabel.trimmed().isEmpty();
    if (key.isEmpty()) return hasFallback ? fallbackLabel : AppTranslations::text(QStringLiteral("all"));
    if (key == QLatin1String("opened") || key == QLatin1String("open")) return AppTranslations::text(QStringLiteral("opened"));
    if (key == QLatin1String("in_progress") || key == QLatin1String("pending") || key == QLatin1String("solved") ||
        key == QLatin1String("closed")) {
        // These values double as translation keys, so a status added here needs a text under the
        // same name.
        return AppTranslations::text(key);
    }
    return hasFallback ? fallbackLabel : status;
}

QColor SupportStatusText::color(const QString& status, bool dark) {
    const QString key = status.trimmed().toLower();
    if (key == QLatin1String("solved")) return QColor::fromRgba(0xFF16A34A);
    if (key == QLatin1String("closed")) return QColor::fromRgba(dark ? 0xFF94A3B8 : 0xFF64748B);
    if (key == QLatin1String("pending")) return QColor::fromRgba(0xFFD97706);
    if (key == QLatin1String("in_progress")) return QColor::fromRgba(0xFF2563EB);
    // An opened ticket, an empty status and an unknown one all end here.
    return AppColors::messengerAccentFor(dark);
}

AppIconGlyph SupportStatusText::glyph(const QString& status) {
    const QString key = status.trimmed().toLower();
    if (key == QLatin1String("solved")) return AppIconGlyph::checkCircle;
    if (key == QLatin1String("closed")) return AppIconGlyph::lock;
    if (key == QLatin1String("pending")) return AppIconGlyph::warning;
    if (key == QLatin1String("in_progress")) return AppIconGlyph::refresh;
    return AppIconGlyph::info;
}
