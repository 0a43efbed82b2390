/*
 * Reads who is viewing; any one of the three flags, manager, admin or moderator, grants the right
 * to manage.
 */
#include "core/support/support_viewer.h"

#include "core/support/support_json_reader.h"

using R = SupportJsonReader;

SupportViewer SupportViewer::fromJson(const Json& object) {
    SupportViewer viewer;
    viewer.userId_ = R::readInt(R::find(object, "user_id"));
    viewer.canManage_ = R::readBool(R::find(object, "can_manage")) || R::readBool(R::find(object, "is_admin")) ||
                        R::readBool(R::find(object, "is_moderator"));
    return viewer;
}
