/*
 * Reads a person from JSON under several alternative key names, decides whether the data names
 * anybody at all, and picks the name to show. `fromJson` gives a user even for poor data, so
 * optional people go through `readNullable`.
 */
#include "core/support/support_user.h"

#include "core/one_line_text.h"
#include "core/support/support_json_reader.h"

using R = SupportJsonReader;

SupportUser SupportUser::fromJson(const Json& object) {
    SupportUser user;
    user.id_ = R::readInt(R::firstPresent(object, {"user_id", "id", "agent_id"}));
    user.username_ = OneLineText::bounded(R::firstTextOr(object, {"username", "user_name", "name"}, {}));
    user.fullname_ = OneLineText::bounded(R::firstTextOr(object, {"fullname", "user_fullname", "display_name"}, {}));
    user.picture_ = R::firstTextOr(object, {"picture", "user_picture", "avatar"}, {});
    return user;
}

std::optional<SupportUser> SupportUser::readNullable(const Json* value) {
    const Json& object = R::readMap(value);
    if (object.empty()) return std::nullopt;
    SupportUser user = fromJson(object);
    // One usable field is enough: id 0 with the name "Ann" is kept, id 0 with blank names and
    // picture is nobody.
    const bool nobody = user.id_ <= 0 && user.username_.trimmed().isEmpty() && user.fullname_.trimmed().isEmpty() &&
                        user.picture_.trimmed().isEmpty();
    if (nobody) return std::nullopt;
    return user;
}

QString SupportUser::displayName() const {
    // Blank names are skipped, so a full name of spaces falls through to the user name.
    if (const QString name = fullname_.trimmed(); !name.isEmpty()) return name;
    if (const QString name = username_.trimmed(); !name.isEmpty()) return name;
    return QStringLiteral("Velmor user");
}
