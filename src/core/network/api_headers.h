#pragma once

#include <QString>

#include <utility>
#include <vector>

// Request headers in the order they were built; the HTTP layer sends them unchanged.
using ApiHeaders = std::vector<std::pair<QString, QString>>;
