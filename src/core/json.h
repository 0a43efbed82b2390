#pragma once

#include <nlohmann/json.hpp>

// The one JSON value type: keeps the server's key order and tells 10 from 10.0.
using Json = nlohmann::ordered_json;
