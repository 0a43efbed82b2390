#pragma once

#include "core/json.h"

#include <QtGlobal>

// Who is looking at the support centre; before any answer, nobody who may manage.
class SupportViewer {
public:
    SupportViewer() = default;
    static SupportViewer fromJson(const Json& object);

    qint64 userId() const { return userId_; }
    bool canManage() const { return canManage_; }

    bool operator==(const SupportViewer&) const = default;

private:
    qint64 userId_ = 0;
    bool canManage_ = false;
};
