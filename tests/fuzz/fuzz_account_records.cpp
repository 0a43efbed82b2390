// The account records: sessions, users, account state, two-factor steps, connected accounts.
#include "core/auth/auth_session.h"
#include "core/auth/connected_accounts_page.h"
#include "core/auth/pending_two_factor.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each reader runs in its own tryRead, so a refusal by one leaves the next to run. The last
    // lambda also encodes the session again, which happens only when fromJson has accepted it.
    return fuzz::readObject(data, size, AuthSession::fromJson, AuthUser::fromJson, AuthStateInfo::fromJson,
                            PendingTwoFactor::fromJson, ConnectedAccountsPage::fromJson, ConnectedAccount::fromJson,
                            [](const Json& json) { return AuthSession::fromJson(json).toJson(); });
}
