#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/json.h"
#include "core/network/api_envelope_transport.h"
#include "core/stories/stories_page.h"
#include "core/stories/story_activity_page.h"

class ApiHttpClient;

// The client of the server's story interface. Every operation takes the session token last and
// either returns the parsed result or fails with AuthException (the server refused, or nothing
// usable to publish), TransportException (no reply) or JsonTypeError (a nested object or list of
// the wrong type). It checks no ids, texts or tokens: the callers do.
//
// Operations are virtual so that tests can stand in for the server one operation at a time.
class StoryApiClient : public QObject {
    Q_OBJECT
public:
    explicit StoryApiClient(ApiHttpClient* httpClient, QObject* parent = nullptr);

    virtual QCoro::Task<StoriesPage> fetchStories(QString token);
    // Sources are trimmed and blank ones dropped; with none left nothing is sent.
    virtual QCoro::Task<StoriesPage> publishStory(QString caption, QStringList photoSources, QStringList videoSources,
                                                  QString token);
    // The reply's "data" object as it came ("views_count", "reactions_count").
    virtual QCoro::Task<Json> markViewed(qint64 storyId, qint64 storyMediaId, QString token);
    virtual QCoro::Task<Json> reactToStory(QString reactionKey, qint64 storyId, qint64 storyMediaId, QString token);
    virtual QCoro::Task<Json> replyToStory(QString text, qint64 storyId, qint64 storyMediaId, QString token);
    virtual QCoro::Task<StoryViewersPage> fetchViewers(qint64 storyId, qint64 storyMediaId, QString token);
    virtual QCoro::Task<StoryReactionsPage> fetchReactions(qint64 storyId, qint64 storyMediaId, QString token);

    static const ApiEnvelopeTexts envelopeTexts;

private:
    QCoro::Task<Json> activityData(QString url, qint64 storyId, qint64 storyMediaId, QString token);
    QCoro::Task<Json> postForData(QString url, Json body, QString token);

    ApiEnvelopeTransport transport_;
};
