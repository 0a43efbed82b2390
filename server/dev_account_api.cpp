/*
 * Serves the account endpoints of a development server: handle() picks a method by key, and the
 * method reads the JSON body, consults or changes the shared store and returns a reply envelope.
 * Sign-in either issues a session at once or opens a two-factor step that verifyTwoFactor
 * completes for the same user. Connected accounts form groups under one master, kept in the
 * store's accountGroups, and the viewer's place in the group decides what they may add, revoke,
 * remove or switch to.
 */
#include "dev_account_api.h"

#include "dev_sample_media.h"

#include <QColor>
#include <QRegularExpression>

using U = DevJson;

Json DevAccountApi::defaultSettings() {
    return Json{{"appName", "Velmor Chat Demo"},
                {"appLogo", ""},
                {"agoraAppId", "velmor-demo-rtc"},
                {"debug", false},
                {"chatPollingEnabled", true},
                {"chatPollingIntervalSeconds", 3},
                {"colors",
                 {{"primary", "#0E9F8E"},
                  {"secondary", "#0B7D71"},
                  {"accent", "#F2A541"},
                  {"white", "#FFFFFF"},
                  {"background", "#F3F7F6"},
                  {"surfaceDark", "#0F1B1E"},
                  {"textPrimary", "#10201F"},
                  {"textSecondary", "#5B6F6C"}}}};
}

std::optional<DevApiReply> DevAccountApi::handle(const QString& key, const DevServerRequest&, const Json& body,
                                                 qint64 viewerId) {
    if (key == QLatin1String("appSettings")) return appSettings();
    if (key == QLatin1String("authSignIn")) return signIn(body);
    if (key == QLatin1String("authTwoFactorVerify")) return verifyTwoFactor(body);
    if (key == QLatin1String("authSignUp")) return signUp(body);
    if (key == QLatin1String("authState")) return authState(viewerId);
    if (key == QLatin1String("userConnectedAccounts")) return connectedAccounts(viewerId, QStringLiteral("OK"));
    if (key == QLatin1String("userConnectedAccountsAdd")) return addConnectedAccount(viewerId, body);
    if (key == QLatin1String("userConnectedAccountsRevoke")) return revokeConnectedAccount(viewerId);
    if (key == QLatin1String("userConnectedAccountsRemove")) return removeConnectedAccount(viewerId, body);
    if (key == QLatin1String("userConnectedAccountsSwitch")) return switchConnectedAccount(viewerId, body);
    return std::nullopt;
}

DevApiReply DevAccountApi::appSettings() const { return DevApiReply::ok(Json{{"settings", store.settings}}); }

// Finds the member whose login and password match the body. On null, `failure` holds the reply to
// send and callers return it as it is; otherwise it is left untouched. Sign-in and connecting an
// account share this check, so both apply the same rules.
DevMember* DevAccountApi::checkCredentials(const Json& body, DevApiReply& failure) {
    const QString login = U::text(body, "username_email").trimmed();
    // Not trimmed, unlike the login: signUp stores the password with its spaces, so they have to
    // count here too.
    const QString password = U::text(body, "password");
    if (login.isEmpty() || password.isEmpty()) {
        failure = DevApiReply::error(400, QStringLiteral("Please enter your username or email and your password."));
        return nullptr;
    }
    DevMember* m = store.memberByLogin(login);
    // An unknown login and a wrong password get the same reply, so the answer does not tell
    // whether the account exists.
    if (!m || m->password != password) {
        failure = DevApiReply::error(401, QStringLiteral("The username/email or password you entered is incorrect."));
        return nullptr;
    }
    return m;
}

DevApiReply DevAccountApi::signIn(const Json& body) {
    DevApiReply failure;
    DevMember* m = checkCredentials(body, failure);
    if (!m) return failure;
    // No session is issued yet. The client gets the user id, which it must send back together with
    // the code.
    if (m->twoFactor) {
        store.beginTwoFactor(m->id);
        return DevApiReply::ok(Json{{"2FA", true}, {"user_id", m->id}, {"method", U::u8(m->twoFactorMethod)}},
                               QStringLiteral("Enter the code from your authenticator app."));
    }
    return DevApiReply::ok(views.session(store.issueSession(m->id), *m), QStringLiteral("Signed in successfully."));
}

DevApiReply DevAccountApi::verifyTwoFactor(const Json& body) {
    // A body without the field yields a null value here; operator[] on a const Json must not be
    // given a key that is absent.
    const auto userId = U::integer(body.is_object() && body.contains("user_id") ? body["user_id"] : Json());
    const QString code = U::text(body, "two_factor_key").trimmed();
    if (!userId || code.isEmpty()) {
        return DevApiReply::error(400, QStringLiteral("Please enter the verification code."));
    }
    DevMember* m = store.member(*userId);
    if (!m || !store.twoFactorPending(m->id)) {
        return DevApiReply::error(400, QStringLiteral("This sign-in has expired. Please sign in again."));
    }
    // The step stays open after a wrong code so the member can try again.
    if (code != store.twoFactorCode) return DevApiReply::error(401, QStringLiteral("The verification code is incorrect."));
    store.takeTwoFactor(m->id);
    return DevApiReply::ok(views.session(store.issueSession(m->id), *m), QStringLiteral("Signed in successfully."));
}

// Validates the fields, adds the member, fills in what needs the new id and opens a welcome
// conversation. Nothing is written to the store until every check has passed, so a refused sign-up
// leaves no half-made account behind.
DevApiReply DevAccountApi::signUp(const Json& body) {
    const QString userName = U::text(body, "username").trimmed();
    const QString email = U::text(body, "email").trimmed();
    const QString password = U::text(body, "password");
    QString firstName = U::text(body, "first_name").trimmed();
    if (firstName.isEmpty()) firstName = U::text(body, "firstname").trimmed();
    QString lastName = U::text(body, "last_name").trimmed();
    if (lastName.isEmpty()) lastName = U::text(body, "lastname").trimmed();

    if (userName.isEmpty() || email.isEmpty() || password.isEmpty() || firstName.isEmpty() || lastName.isEmpty()) {
        return DevApiReply::error(400, QStringLiteral("Please fill in your username, email, name and password."));
    }
    // "a.b" passes; "ab" is too short and "a-b" has a character outside the set.
    static const QRegularExpression userNamePattern(QStringLiteral("^[A-Za-z0-9_.]{3,32}$"));
    if (!userNamePattern.match(userName).hasMatch()) {
        return DevApiReply::error(400, QStringLiteral("Usernames are 3 to 32 letters, digits, dots or underscores."));
    }
    static const QRegularExpression emailPattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!emailPattern.match(email).hasMatch()) {
        return DevApiReply::error(400, QStringLiteral("Please enter a valid email address."));
    }
    if (password.size() < 6) return DevApiReply::error(400, QStringLiteral("Passwords need at least 6 characters."));
    if (!U::flag(body, "privacy_agree", false)) {
        return DevApiReply::error(400, QStringLiteral("You must agree to the terms to create an account."));
    }
    // Both comparisons ignore case, so "Anna" is refused when "anna" exists.
    for (const auto& [id, existing] : store.members()) {
        if (existing.userName.compare(userName, Qt::CaseInsensitive) == 0) {
            return DevApiReply::error(409, QStringLiteral("The username \"%1\" is already taken.").arg(userName));
        }
        if (existing.email.compare(email, Qt::CaseInsensitive) == 0) {
            return DevApiReply::error(409, QStringLiteral("An account with this email address already exists."));
        }
    }

    DevMember m;
    m.userName = userName;
    m.email = email;
    m.password = password;
    m.firstName = firstName;
    m.lastName = lastName;
    const QString gender = U::text(body, "gender").trimmed();
    m.gender = gender == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
    m.phone = U::text(body, "phone").trimmed();
    m.online = true;
    m.lastSeenAt = store.now();
    // The id is known only from here on, and the picture path and colour depend on it. `m` has
    // been moved from, so later steps use `added`.
    DevMember& added = store.addMember(std::move(m));
    added.picture = QStringLiteral("uploads/avatars/%1.png").arg(added.id);
    // The hue comes from the id, so neighbouring accounts get clearly different colours: id 10
    // gives 470 % 360 = 110 and id 11 gives 517 % 360 = 157.
    store.media.put(added.picture, DevSampleMedia::avatarPng(QColor::fromHsv(int(added.id * 47 % 360), 150, 210), int(added.id)),
                    QStringLiteral("image/png"));

    // A first conversation, so a new account does not open on an empty list.
    if (!store.members().empty() && store.members().begin()->first != added.id) {
        // The first entry of members() does the greeting; the condition above keeps a new account
        // from greeting itself when it is that entry.
        const qint64 greeterId = store.members().begin()->first;
        DevConversation& c = store.createConversation({greeterId, added.id});
        DevMessage welcome;
        welcome.userId = greeterId;
        welcome.text = QStringLiteral("Welcome to %1, %2! 👋 Say hi whenever you like.")
                           .arg(U::text(store.settings, "appName", QStringLiteral("Velmor Chat")), added.firstName);
        store.postMessage(c.id, welcome);
    }
    return DevApiReply::ok(views.session(store.issueSession(added.id), added), QStringLiteral("Your account was created."));
}

DevApiReply DevAccountApi::authState(qint64 viewerId) const {
    const DevMember* m = store.member(viewerId);
    if (!m) return DevApiReply::error(401, QStringLiteral("Your session has expired. Please sign in again."));
    return DevApiReply::ok(Json{{"user", views.authUser(*m)}, {"auth_state", views.authState(*m)}, {"next_step", "home"}});
}

// Lists the viewer's group with flags for what the viewer may do with each entry. Take accounts 1
// and 2 with 1 as master and switching enabled: viewer 1 sees 2 as switchable and removable, while
// viewer 2 sees 1 as switchable only and can revoke their own entry.
Json DevAccountApi::connectedAccountsPage(qint64 viewerId) const {
    // 0 means the viewer is in no group. They then count as their own master, which lets them
    // start a group by adding an account.
    const qint64 master = store.masterOf(viewerId);
    const bool viewerIsMaster = master == 0 || master == viewerId;
    Json items = Json::array();
    for (qint64 id : store.groupOf(viewerId)) {
        const DevMember* m = store.member(id);
        if (!m) continue;
        const bool isMaster = master == 0 ? id == viewerId : id == master;
        const bool isCurrent = id == viewerId;
        items.push_back(Json{{"user_id", m->id},
                             {"user_name", U::u8(m->userName)},
                             {"display_name", U::u8(m->fullName())},
                             {"user_firstname", U::u8(m->firstName)},
                             {"user_lastname", U::u8(m->lastName)},
                             {"user_picture", U::u8(store.assetUrl(m->picture))},
                             {"user_email", U::u8(m->email)},
                             {"is_current", isCurrent},
                             {"is_master", isMaster},
                             {"switchable", store.switchAccountsEnabled && !isCurrent},
                             {"removable", viewerIsMaster && !isCurrent},
                             {"revoke_available", !viewerIsMaster && isCurrent}});
    }
    return Json{{"switch_accounts_enabled", store.switchAccountsEnabled},
                {"can_add_account", store.switchAccountsEnabled && viewerIsMaster},
                {"items", items}};
}

DevApiReply DevAccountApi::connectedAccounts(qint64 viewerId, const QString& message) const {
    return DevApiReply::ok(connectedAccountsPage(viewerId), message);
}

// Takes the first of the two fields that holds an integer, "account_id" before "user_id"; a value
// that does not convert falls through to the next. 0 means none was found, and callers reject it
// along with negative ids.
qint64 DevAccountApi::accountIdOf(const Json& body) {
    for (const char* key : {"account_id", "user_id"}) {
        if (body.is_object() && body.contains(key)) {
            if (auto id = U::integer(body[key])) return *id;
        }
    }
    return 0;
}

DevApiReply DevAccountApi::addConnectedAccount(qint64 viewerId, const Json& body) {
    if (!store.switchAccountsEnabled) return DevApiReply::error(403, QStringLiteral("Switching accounts is disabled."));
    const qint64 master = store.masterOf(viewerId);
    if (master != 0 && master != viewerId) {
        return DevApiReply::error(403, QStringLiteral("Only the master account can add more connected accounts."));
    }
    DevApiReply failure;
    DevMember* m = checkCredentials(body, failure);
    if (!m) return failure;
    if (m->id == viewerId) return DevApiReply::error(400, QStringLiteral("You are already signed in with this account."));
    // Membership in any group refuses, even in the viewer's own, so an account joins at most one
    // group and a master cannot be connected below another.
    if (store.masterOf(m->id) != 0) return DevApiReply::error(409, QStringLiteral("This account is already connected."));
    // operator[] creates the list on first use, which is what turns a viewer without a group into
    // a master.
    store.accountGroups[viewerId].push_back(m->id);
    return connectedAccounts(viewerId, QStringLiteral("Account connected."));
}

// Lets a connected account leave its group. A master is refused, having no link of its own to give
// up; it drops others through removeConnectedAccount.
DevApiReply DevAccountApi::revokeConnectedAccount(qint64 viewerId) {
    const qint64 master = store.masterOf(viewerId);
    if (master == 0 || master == viewerId) {
        return DevApiReply::error(400, QStringLiteral("This account is not connected to a master account."));
    }
    auto& connected = store.accountGroups[master];
    connected.erase(std::remove(connected.begin(), connected.end(), viewerId), connected.end());
    // Without this an empty group would stay behind under its master. `connected` refers into the
    // erased entry and must not be used afterwards.
    if (connected.empty()) store.accountGroups.erase(master);
    return connectedAccounts(viewerId, QStringLiteral("Connection revoked."));
}

DevApiReply DevAccountApi::removeConnectedAccount(qint64 viewerId, const Json& body) {
    const qint64 accountId = accountIdOf(body);
    if (accountId <= 0) return DevApiReply::error(400, QStringLiteral("Invalid account."));
    const qint64 master = store.masterOf(viewerId);
    // Stricter than adding: a viewer in no group has master 0, which does not match their id, so
    // they are refused as well.
    if (master != viewerId) return DevApiReply::error(403, QStringLiteral("Only the master account can remove accounts."));
    auto& connected = store.accountGroups[master];
    auto it = std::find(connected.begin(), connected.end(), accountId);
    if (it == connected.end()) return DevApiReply::error(404, QStringLiteral("This account is not connected."));
    connected.erase(it);
    if (connected.empty()) store.accountGroups.erase(master);
    return connectedAccounts(viewerId, QStringLiteral("Account removed."));
}

// Issues a session for another account of the viewer's group. No password is asked for: belonging
// to the group is what permits the switch, from master to connected account or the other way
// round.
DevApiReply DevAccountApi::switchConnectedAccount(qint64 viewerId, const Json& body) {
    if (!store.switchAccountsEnabled) return DevApiReply::error(403, QStringLiteral("Switching accounts is disabled."));
    const qint64 accountId = accountIdOf(body);
    const std::vector<qint64> group = store.groupOf(viewerId);
    if (accountId <= 0 || accountId == viewerId || std::find(group.begin(), group.end(), accountId) == group.end()) {
        return DevApiReply::error(403, QStringLiteral("You cannot switch to this account."));
    }
    const DevMember* m = store.member(accountId);
    if (!m) return DevApiReply::error(404, QStringLiteral("This account no longer exists."));
    return DevApiReply::ok(Json{{"session", views.session(store.issueSession(m->id), *m)}},
                           QStringLiteral("Switched to %1.").arg(m->displayName()));
}
