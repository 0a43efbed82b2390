#pragma once

#include <QString>

// Where a request path leads: an endpoint key, and for id-carrying paths the id and action.
struct DevRoute {
    QString key;
    QString id;       // percent-decoded
    QString action;   // "pin", "unpin", "archive", "unarchive", "edit" or empty
};
