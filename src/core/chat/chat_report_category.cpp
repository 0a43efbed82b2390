/*
 * Reads report categories, each with nested finer ones, from JSON and judges whether they can be
 * used. Parsing calls itself for the nested list and drops unusable children at each level, but
 * the outermost category is returned even when unusable, so its caller has to ask isValid.
 */
#include "core/chat/chat_report_category.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatReportCategory::ChatReportCategory(Fields fields)
    : fields_(std::move(fields))
{
}

ChatReportCategory ChatReportCategory::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.id)
        next.id = *changes.id;
    if (changes.name)
        next.name = std::move(*changes.name);
    if (changes.description)
        next.description = std::move(*changes.description);
    if (changes.order)
        next.order = *changes.order;
    if (changes.subCategories)
        next.subCategories = std::move(*changes.subCategories);
    return ChatReportCategory(std::move(next));
}

ChatReportCategory ChatReportCategory::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // Falls back only when the first read gives no value; an empty string it does return is kept.
    const auto firstText = [&json](std::string_view key, std::string_view fallbackKey) {
        std::optional<QString> value = Read::text(json, key);
        if (!value)
            value = Read::text(json, fallbackKey);
        return value.value_or(QString());
    };
    const Json* id = Read::find(json, "category_id");
    if (Read::isMissing(id))
        id = Read::find(json, "id");
    // Passing fromJson itself makes the reading recursive, so children arrive with their own lists
    // already filtered.
    QList<ChatReportCategory> subCategories = Read::strictListOfObjects(json, "sub_categories", &fromJson);
    // A child with id 0, or with id 7 and a blank name, is removed here.
    subCategories.removeIf([](const ChatReportCategory& category) { return !category.isValid(); });
    return ChatReportCategory({
        .id = Read::readIntValue(id),
        .name = OneLineText::bounded(firstText("category_name", "name")),
        .description = firstText("category_description", "description"),
        .order = Read::integer(json, "category_order"),
        .subCategories = std::move(subCategories),
    });
}

QString ChatReportCategory::displayName() const
{
    // The constructor and copyWith accept a blank name, hence the fixed label.
    return ChatJsonReader::isBlank(fields_.name) ? QStringLiteral("Report") : ChatJsonReader::trimmed(fields_.name);
}

bool ChatReportCategory::isValid() const
{
    return fields_.id > 0 && !ChatJsonReader::isBlank(fields_.name);
}
