/*
 * Names the step an account faces next, with unknown for unrecognised texts.
 */
#pragma once

#include <QString>

#include <optional>

enum class AuthNextStep { home, twoFactor, activation, approval, gettingStarted, unknown };

AuthNextStep authNextStepFromValue(const std::optional<QString>& value);
QString authNextStepToValue(AuthNextStep step);
