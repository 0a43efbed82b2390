/*
 * Turns story operations into HTTP requests through one envelope transport and hands back the
 * reply's data, parsed into a page or as raw JSON. Publishing, viewing, reacting and replying post
 * a JSON body; the story list, viewers and reactions are fetched with GET. postForData and
 * activityData hold the steps that several operations share, so the public methods mostly supply
 * the address and the fields.
 */
#include "core/stories/story_api_client.h"

#include "core/auth/auth_exception.h"
#include "core/chat/chat_json_reader.h"
#include "core/config/api_endpoints.h"
#include "core/network/form_query.h"

// After each co_await the operations read only their locals: the client may be gone by then.

namespace {

// Gives each source an object of its own: "a.jpg" and "b.jpg" become
// [{"source":"a.jpg"},{"source":"b.jpg"}]. No sources give an empty array, not null.
Json sourceList(const QStringList& sources)
{
    Json list = Json::array();
    for (const QString& source : sources)
        list.push_back(Json{{"source", source.toStdString()}});
    return list;
}

// Trims before testing, so {" a.jpg ", "  "} becomes {"a.jpg"}. Order and duplicates are kept.
QStringList usableSources(const QStringList& sources)
{
    QStringList kept;
    for (const QString& source : sources) {
        const QString trimmed = ChatJsonReader::trimmed(source);
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept;
}

// The ids are sent as JSON numbers here, whereas activityData writes them as query text.
Json itemBody(qint64 storyId, qint64 storyMediaId)
{
    return Json{{"story_id", storyId}, {"story_media_id", storyMediaId}};
}

} // namespace

const ApiEnvelopeTexts StoryApiClient::envelopeTexts{
    .invalidResponse = QStringLiteral("The server returned an invalid stories response."),
    .requestFailed = QStringLiteral("Unable to complete the stories request."),
    .blankMessageFallsBackToError = true,
};

StoryApiClient::StoryApiClient(ApiHttpClient* httpClient, QObject* parent)
    : QObject(parent)
    , transport_(httpClient, envelopeTexts)
{
}

QCoro::Task<StoriesPage> StoryApiClient::fetchStories(QString token)
{
    const Json envelope = co_await transport_.get(ApiEndpoints::storiesList(), std::move(token));
    co_return StoriesPage::fromJson(ApiEnvelopeTransport::dataView(envelope));
}

QCoro::Task<StoriesPage> StoryApiClient::publishStory(QString caption, QStringList photoSources,
                                                      QStringList videoSources, QString token)
{
    const QStringList photos = usableSources(photoSources);
    const QStringList videos = usableSources(videoSources);
    // Tests the cleaned lists, so entries of only spaces do not count, and either kind alone is
    // enough. This is a coroutine, so the caller meets the exception when it awaits the task.
    if (photos.isEmpty() && videos.isEmpty())
        throw AuthException(QStringLiteral("Choose a photo or video before publishing."));
    Json body = Json::object();
    // An empty caption is still sent, as an empty "message"; likewise both lists are sent even
    // when one has no entries.
    body["message"] = ChatJsonReader::trimmed(caption).toStdString();
    body["photos"] = sourceList(photos);
    body["videos"] = sourceList(videos);
    const Json envelope = co_await transport_.post(ApiEndpoints::storiesPublish(), std::move(body), std::move(token));
    co_return StoriesPage::fromJson(ApiEnvelopeTransport::dataView(envelope));
}

// Takes its arguments by value so that they live in the coroutine's frame; references to the
// callers' temporaries could dangle once it suspends.
QCoro::Task<Json> StoryApiClient::postForData(QString url, Json body, QString token)
{
    const Json envelope = co_await transport_.post(std::move(url), std::move(body), std::move(token));
    // Returns a value of its own, because envelope is a local that ends with this coroutine.
    co_return Json(ApiEnvelopeTransport::dataView(envelope));
}

QCoro::Task<Json> StoryApiClient::markViewed(qint64 storyId, qint64 storyMediaId, QString token)
{
    // Not a coroutine itself: it builds the body at once and passes on the task of postForData, as
    // the next two operations do.
    return postForData(ApiEndpoints::storiesView(), itemBody(storyId, storyMediaId), std::move(token));
}

QCoro::Task<Json> StoryApiClient::reactToStory(QString reactionKey, qint64 storyId, qint64 storyMediaId, QString token)
{
    Json body = itemBody(storyId, storyMediaId);
    // The extra field joins the ids in one flat object: " love " for story 7 and media 12 gives
    // {"story_id":7,"story_media_id":12,"reaction":"love"}.
    body["reaction"] = ChatJsonReader::trimmed(reactionKey).toStdString();
    return postForData(ApiEndpoints::storiesReact(), std::move(body), std::move(token));
}

QCoro::Task<Json> StoryApiClient::replyToStory(QString text, qint64 storyId, qint64 storyMediaId, QString token)
{
    Json body = itemBody(storyId, storyMediaId);
    body["message"] = ChatJsonReader::trimmed(text).toStdString();
    return postForData(ApiEndpoints::storiesReply(), std::move(body), std::move(token));
}

QCoro::Task<Json> StoryApiClient::activityData(QString url, qint64 storyId, qint64 storyMediaId, QString token)
{
    FormQuery query;
    query.add(QStringLiteral("story_id"), QString::number(storyId));
    query.add(QStringLiteral("story_media_id"), QString::number(storyMediaId));
    // The offset is fixed, so repeated calls ask for the first page again rather than the next
    // one.
    query.add(QStringLiteral("offset"), QStringLiteral("0"));
    const Json envelope = co_await transport_.get(query.applyTo(url), std::move(token));
    co_return Json(ApiEnvelopeTransport::dataView(envelope));
}

QCoro::Task<StoryViewersPage> StoryApiClient::fetchViewers(qint64 storyId, qint64 storyMediaId, QString token)
{
    // Parsing waits until the data is held in a local, so it needs nothing from the client after
    // the suspension.
    const Json data = co_await activityData(ApiEndpoints::storiesViewers(), storyId, storyMediaId, std::move(token));
    co_return StoryViewersPage::fromJson(data);
}

QCoro::Task<StoryReactionsPage> StoryApiClient::fetchReactions(qint64 storyId, qint64 storyMediaId, QString token)
{
    const Json data = co_await activityData(ApiEndpoints::storiesReactions(), storyId, storyMediaId, std::move(token));
    co_return StoryReactionsPage::fromJson(data);
}
