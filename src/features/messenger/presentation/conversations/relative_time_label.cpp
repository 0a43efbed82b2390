#include "features/messenger/presentation/conversations/relative_time_label.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace {

struct Unit {
    const char* singular;
    qint64 seconds;
};
constexpr std::array<Unit, 7> units{{{"second", 1},
                                     {"minute", 60},
                                     {"hour", 3600},
                                     {"day", 86400},
                                     {"week", 7 * 86400},
                                     {"month", 30 * 86400},
                                     {"year", 365 * 86400}}};

// The age the phrase stands for, in seconds: the middle of its span, except for a phrase of
// the last minute, which the member usually reads the moment it arrives.
std::optional<qint64> ageOf(const QString& phrase) {
    static const QRegularExpression ago(
        QStringLiteral("^([0-9]+)\\s+(second|minute|hour|day|week|month|year)s?\\s+ago$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString lower = phrase.trimmed().toLower();
    if (lower == u"just now" || lower == u"now" || lower == u"seconds ago") return 0;
    if (lower == u"yesterday") return 86400 + 43200;
    const QRegularExpressionMatch match = ago.match(phrase.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const qint64 count = match.captured(1).toLongLong();
    const QString unit = match.captured(2).toLower();
    for (const Unit& u : units)
        if (unit == QLatin1String(u.singular)) return u.seconds == 1 ? count : count * u.seconds + u.seconds / 2;
    return std::nullopt;
}

}  // namespace

QString RelativeTimeLabel::aged(const QString& label, qint64 elapsedMs) {
    if (elapsedMs < 1000) return label;
    const std::optional<qint64> start = ageOf(label);
    if (!start) return label;
    const qint64 age = *start + elapsedMs / 1000;
    if (age < 60) return QStringLiteral("Just now");
    // A label keeps the server's unit; only the short ones roll over, minutes to hours to
    // days, as the server's own labels do.
    const QString lower = label.toLower();
    qsizetype largest = 3;  // day
    for (qsizetype i = 4; i < qsizetype(units.size()); ++i)
        if (lower.contains(QLatin1String(units[i].singular))) largest = i;
    for (qsizetype i = largest; i >= 1; --i) {
        const qint64 count = age / units[i].seconds;
        if (count < 1) continue;
        const QString unit = QString::fromLatin1(units[i].singular);
        if (i == 3 && count == 1 && !lower.contains(QStringLiteral("day ago"))) return QStringLiteral("Yesterday");
        return count == 1 ? QStringLiteral("1 %1 ago").arg(unit) : QStringLiteral("%1 %2s ago").arg(count).arg(unit);
    }
    return label;
}
