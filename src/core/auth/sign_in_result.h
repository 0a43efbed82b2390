/*
 * Carries the outcome of a sign-in attempt, either a full session or a second step still to be
 * completed. The private constructor leaves the two factories as the way to build one from its
 * parts, and each factory fills one side and leaves the other empty.
 */
#pragma once

#include "core/auth/auth_session.h"
#include "core/auth/pending_two_factor.h"

#include <optional>

// Exactly one of a session or a pending two-factor step.
class SignInResult {
public:
    static SignInResult authenticated(AuthSession session) { return SignInResult(std::move(session), std::nullopt); }
    static SignInResult twoFactor(PendingTwoFactor pending) { return SignInResult(std::nullopt, std::move(pending)); }

    const std::optional<AuthSession>& session() const { return session_; }
    const std::optional<PendingTwoFactor>& pendingTwoFactor() const { return pending_; }

private:
    SignInResult(std::optional<AuthSession> session, std::optional<PendingTwoFactor> pending)
        : session_(std::move(session)), pending_(std::move(pending)) {}
    std::optional<AuthSession> session_;
    std::optional<PendingTwoFactor> pending_;
};
