#pragma once

#include "core/json_object_map.h"

#include <nlohmann/json.hpp>

// The one JSON value type: keeps the server's key order, tells 10 from 10.0, and finds a key of
// a large object in constant time.
using Json = nlohmann::basic_json<JsonObjectMap>;
