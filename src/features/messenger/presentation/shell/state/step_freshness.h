#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The one rule by which an asynchronous step decides, after each co_await, whether its result
// may still be applied: nothing newer owns what it writes. Made when the step starts, it
// remembers the owner (the workspace, the support centre) and the session token it read; a
// step adds what its result is for:
// - an open item (a conversation, a ticket): still the one open;
// - a list: the query it fetched with is still the list's query, and no request that replaces
//   the list (a search, a refresh, a reset) started after it.
// Copy it into the coroutine; it never dangles. The owner must outlive the Series it names.
class StepFreshness {
public:
    using TextReader = std::function<QString()>;
    using Check = std::function<bool()>;

    // The request numbers of one list, or of any one slot a result fills.
    class Series {
    public:
        // A request that replaces what the list holds: every earlier one is outdated.
        quint64 replacing() { return ++latest_; }
        // A request that adds to what the list holds (a further page, a merge): only a later
        // replacing request outdates it.
        quint64 adding() const { return latest_; }
        // Outdates every request still on its way.
        void outdate() { ++latest_; }
        bool isLatest(quint64 number) const { return number == latest_; }

    private:
        quint64 latest_ = 0;
    };

    // `sessionToken` reads the owner's token now; it is only called while the owner lives.
    StepFreshness(const QObject* owner, TextReader sessionToken);

    // Claims; each returns the freshness with the claim added.
    // `stillOpen` says whether what the result is for is still the one open.
    StepFreshness forOpenItem(Check stillOpen) const;
    // `currentQuery` reads the list's query now (none: the list has no query).
    StepFreshness forList(const Series& series, quint64 number, TextReader currentQuery = {}) const;

    // The token the step started with (possibly empty).
    const QString& token() const { return token_; }
    // The owner still exists.
    bool isAlive() const { return !owner_.isNull(); }
    // Alive, the same token, and every claim still holds.
    bool isCurrent() const;
    // Alive and the same token, whatever the claims say.
    bool isSameSession() const;

private:
    QPointer<const QObject> owner_;
    TextReader sessionToken_;
    QString token_;
    Check stillOpen_;
    const Series* series_ = nullptr;
    quint64 number_ = 0;
    std::optional<QString> query_;
    TextReader currentQuery_;
};
