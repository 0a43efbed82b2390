/*
 * Builds the list of ticket statuses from the server's data, with a fixed list to fall back on.
 * listFromData converts each object through fromJson and then filters the results.
 */
#include "core/support/support_status_option.h"

#include "core/one_line_text.h"
#include "core/support/support_json_reader.h"

using R = SupportJsonReader;

SupportStatusOption SupportStatusOption::fromJson(const Json& object) {
    const QString value = R::readString(R::find(object, "value")).value_or(QString());
    std::optional<QString> label = R::readString(R::find(object, "label"));
    // An entry without a usable label takes the built-in one for its value, so "solved" alone is
    // labelled from "Solved".
    return SupportStatusOption(value, OneLineText::bounded(label ? *label : R::statusLabel(value)));
}

const QList<SupportStatusOption>& SupportStatusOption::defaults() {
    static const QList<SupportStatusOption> options = {
        {QStringLiteral("opened"), QStringLiteral("Opened")},   {QStringLiteral("in_progress"), QStringLiteral("In Progress")},
        {QStringLiteral("pending"), QStringLiteral("Pending")}, {QStringLiteral("solved"), QStringLiteral("Solved")},
        {QStringLiteral("closed"), QStringLiteral("Closed")}};
    return options;
}

QList<SupportStatusOption> SupportStatusOption::listFromData(const Json& data) {
    QList<SupportStatusOption> options;
    for (const Json* element : R::readList(R::find(data, "status_options"))) {
        SupportStatusOption option = fromJson(*element);
        // fromJson makes an absent, empty or "null" value an empty text, so such entries are
        // dropped here even if they have a label.
        if (!option.value().trimmed().isEmpty()) options.append(std::move(option));
    }
    return options.isEmpty() ? defaults() : options;
}
