#pragma once

// The form the sign-in card shows when no two-factor challenge is pending.
enum class AuthPanelMode { signIn, signUp };
