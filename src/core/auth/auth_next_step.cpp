/*
 * Converts next-step texts to the enum and back. An absent or unrecognised text becomes unknown,
 * and unknown is written as "unknown", which the same fallback reads back as unknown.
 */
#include "core/auth/auth_next_step.h"

AuthNextStep authNextStepFromValue(const std::optional<QString>& value) {
    if (!value) return AuthNextStep::unknown;
    // The comparison is exact: "Home" would end up as unknown.
    if (*value == QLatin1String("home")) return AuthNextStep::home;
    if (*value == QLatin1String("two_factor")) return AuthNextStep::twoFactor;
    if (*value == QLatin1String("activation")) return AuthNextStep::activation;
    if (*value == QLatin1String("approval")) return AuthNextStep::approval;
    if (*value == QLatin1String("getting_started")) return AuthNextStep::gettingStarted;
    return AuthNextStep::unknown;
}

QString authNextStepToValue(AuthNextStep step) {
    switch (step) {
    case AuthNextStep::home: return QStringLiteral("home");
    case AuthNextStep::twoFactor: return QStringLiteral("two_factor");
    case AuthNextStep::activation: return QStringLiteral("activation");
    case AuthNextStep::approval: return QStringLiteral("approval");
    case AuthNextStep::gettingStarted: return QStringLiteral("getting_started");
    // With no default label, a compiler can warn when a new enumerator has no text here.
    case AuthNextStep::unknown: break;
    }
    return QStringLiteral("unknown");
}
