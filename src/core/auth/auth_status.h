/*
 * Lists the account phases AuthController reports, beginning with checking.
 */
#pragma once

enum class AuthStatus { checking, signedOut, signingIn, requiresTwoFactor, authenticated };
