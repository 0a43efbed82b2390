#include "support/workspace_schedule.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QNetworkReply>

#include <random>

#include "dev_server_store.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/state/workspace_voice_note_steps.h"
#include "core/network/transport_exception.h"

// ---- Held calls ----

QList<ScheduledCall*> ScheduleChatClient::waiting() const
{
    QList<ScheduledCall*> out;
    for (const auto& call : calls)
        if (!call->gate.isOpen())
            out << call.get();
    return out;
}

std::shared_ptr<ScheduledCall> ScheduleChatClient::hold(const QString& endpoint, const QString& path)
{
    auto call = std::make_shared<ScheduledCall>();
    call->endpoint = endpoint;
    // An edit goes to the message's own endpoint.
    call->serverKey = endpoint == QLatin1String("chatMessageEdit") ? QStringLiteral("chatMessage") : endpoint;
    call->path = path;
    if (refuseAll)
        call->gate.open();
    calls.push_back(call);
    return call;
}

void ScheduleChatClient::end(ScheduledCall& call, std::exception_ptr failure)
{
    call.endedAtStep = step ? *step : -1;
    if (!failure)
        call.outcome = ScheduledCall::Outcome::succeeded;
    else
        call.outcome = TransportException::leftOutcomeUnknown(failure) ? ScheduledCall::Outcome::unknown
                                                                         : ScheduledCall::Outcome::failed;
}

QCoro::Task<ChatSendMessageResult> ScheduleChatClient::sendMessage(std::optional<QString> conversationId,
                                                                   std::optional<QString> recipientUserId,
                                                                   QString token, MessageContent content)
{
    QString source = content.photoSource.value_or(content.videoSource.value_or(content.voiceNoteSource.value_or(QString())));
    if (content.fileAttachment)
        source = content.fileAttachment->source();
    const auto found = pathBySource_.find(source);
    const std::shared_ptr<ScheduledCall> call =
        hold(QStringLiteral("chatMessage"), found == pathBySource_.end() ? QString() : found->second);
    call->text = content.message;
    co_await call->gate.pass();
    if (refuseAll)
        throw std::runtime_error("The schedule is over.");
    std::exception_ptr failure;
    ChatSendMessageResult result;
    try {
        result = co_await ChatApiClient::sendMessage(conversationId, recipientUserId, token, std::move(content));
    } catch (...) {
        failure = std::current_exception();
    }
    end(*call, failure);
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<ChatMessage> ScheduleChatClient::editMessage(ChatMessage message, QString token, QString newText)
{
    const std::shared_ptr<ScheduledCall> call = hold(QStringLiteral("chatMessageEdit"), QString());
    co_await call->gate.pass();
    if (refuseAll)
        throw std::runtime_error("The schedule is over.");
    std::exception_ptr failure;
    std::optional<ChatMessage> result;
    try {
        result = co_await ChatApiClient::editMessage(message, token, newText);
    } catch (...) {
        failure = std::current_exception();
    }
    end(*call, failure);
    if (failure)
        std::rethrow_exception(failure);
    co_return *result;
}

QCoro::Task<ChatUploadResult> ScheduleChatClient::heldUpload(QString endpoint, QString filePath, QString token)
{
    const std::shared_ptr<ScheduledCall> call = hold(endpoint, filePath);
    co_await call->gate.pass();
    if (refuseAll)
        throw std::runtime_error("The schedule is over.");
    std::exception_ptr failure;
    ChatUploadResult result;
    try {
        if (endpoint == QLatin1String("chatUploadPhoto"))
            result = co_await ChatApiClient::uploadPhoto(filePath, token);
        else if (endpoint == QLatin1String("chatUploadVideo"))
            result = co_await ChatApiClient::uploadVideo(filePath, token);
        else if (endpoint == QLatin1String("chatUploadVoiceNote"))
            result = co_await ChatApiClient::uploadVoiceNote(filePath, token);
        else
            result = co_await ChatApiClient::uploadFile(filePath, token);
    } catch (...) {
        failure = std::current_exception();
    }
    end(*call, failure);
    if (failure)
        std::rethrow_exception(failure);
    pathBySource_[result.file() ? result.file()->source() : result.source()] = filePath;
    co_return result;
}

QCoro::Task<ChatUploadResult> ScheduleChatClient::uploadPhoto(QString filePath, QString token)
{
    return heldUpload(QStringLiteral("chatUploadPhoto"), filePath, token);
}
QCoro::Task<ChatUploadResult> ScheduleChatClient::uploadVideo(QString filePath, QString token)
{
    return heldUpload(QStringLiteral("chatUploadVideo"), filePath, token);
}
QCoro::Task<ChatUploadResult> ScheduleChatClient::uploadFile(QString filePath, QString token)
{
    return heldUpload(QStringLiteral("chatUploadFile"), filePath, token);
}
QCoro::Task<ChatUploadResult> ScheduleChatClient::uploadVoiceNote(QString filePath, QString token)
{
    return heldUpload(QStringLiteral("chatUploadVoiceNote"), filePath, token);
}

// ---- The world ----

WorkspaceSchedule::WorkspaceSchedule()
{
    chat.step = &step;
    startWorkspace();
}

WorkspaceSchedule::~WorkspaceSchedule()
{
    // The workspace goes while the shelf is still there; then every door opens onto a failure,
    // so no step is left suspended when the clients go.
    rig.state.reset();
    chat.refuseAll = true;
    for (ScheduledCall* call : chat.waiting())
        call->gate.open();
    settle();
    // What still waits for an answer ends now, while this client's frames can still resume.
    for (ApiHttpClient* http : {&rig.chatHttp, &rig.storyHttp, &rig.authHttp})
        http->endRequestsInFlight();
    QCoreApplication::processEvents();
    shelf.removeRecordings();
}

void WorkspaceSchedule::startWorkspace()
{
    WorkspaceServices services = rig.services();
    services.chatClient = &chat;
    services.drafts = &shelf;
    rig.state = std::make_unique<WorkspaceState>(services, WorkspaceInputs{});
    auto fake = std::make_unique<FakeVoiceNoteRecorder>();
    recorder = fake.get();
    voice().setRecorder(std::move(fake));
    voice().setTemporaryDirectory(temp.path());
    compose().setFilePicker([this](WorkspaceComposeSteps::FileFilter) -> QCoro::Task<std::optional<QString>> {
        co_return freshFile(".txt");
    });
    rig.state->start();
    settle();
}

WorkspaceComposeSteps& WorkspaceSchedule::compose() const { return rig.state->steps<WorkspaceComposeSteps>(); }
WorkspaceVoiceNoteSteps& WorkspaceSchedule::voice() const { return rig.state->steps<WorkspaceVoiceNoteSteps>(); }

const ComposerDrafts& WorkspaceSchedule::drafts() const
{
    return rig.state && rig.state->isShown() ? rig.state->fields().composerDrafts : shelf;
}

bool WorkspaceSchedule::settle()
{
    const auto busy = [this] {
        // A call let go and not ended yet is on its way, whichever manager carries it.
        for (const auto& call : chat.calls)
            if (call->gate.isOpen() && call->outcome == ScheduledCall::Outcome::waiting && !chat.refuseAll)
                return true;
        for (const ApiHttpClient* http : {&rig.chatHttp, &rig.storyHttp, &rig.authHttp})
            for (QNetworkReply* reply : http->manager()->findChildren<QNetworkReply*>())
                if (!reply->isFinished())
                    return true;
        return false;
    };
    // Quiet three turns in a row: a finished reply's step may start the next request a turn later.
    for (int quiet = 0; quiet < 3;) {
        if (!QTest::qWaitFor([&busy] { return !busy(); }, 20000))
            return false;
        QCoreApplication::processEvents();
        quiet = busy() ? 0 : quiet + 1;
    }
    return true;
}

QString WorkspaceSchedule::freshWord(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(++counter_); }

QString WorkspaceSchedule::freshFile(const char* suffix)
{
    const QString path = temp.filePath(freshWord("file") + QString::fromLatin1(suffix));
    if (path.endsWith(QLatin1String(".png"))) {
        QImage(8, 8, QImage::Format_RGB32).save(path);
    } else {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("some words in a file");
    }
    return path;
}

QList<WorkspaceSchedule::Found> WorkspaceSchedule::onServer(const QString& word)
{
    QList<Found> out;
    for (const auto& [id, conversation] : rig.dev().store().conversations())
        for (const DevMessage& m : conversation.messages)
            if (m.text.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(word))
                out.append({id, m.userId, m.id, m.text});
    return out;
}

// ---- Schedules ----

QList<WorkspaceSchedule::Step> WorkspaceSchedule::generate(quint64 seed, int length, const QList<Action>& actions)
{
    // The engine's raw numbers, not a distribution: the same on every library.
    std::mt19937_64 random(seed);
    int total = 0;
    for (const Action& a : actions)
        total += a.weight;
    QList<Step> steps;
    for (int i = 0; i < length; ++i) {
        int pick = int(random() % quint64(total));
        int index = 0;
        while (pick >= actions[index].weight)
            pick -= actions[index++].weight;
        steps.append({index, quint32(random() % 1000)});
    }
    return steps;
}

QList<WorkspaceSchedule::Step> WorkspaceSchedule::parse(const QStringList& lines, const QList<Action>& actions)
{
    QList<Step> steps;
    for (const QString& line : lines) {
        QString name = line.trimmed();
        quint32 arg = 0;
        const int space = name.lastIndexOf(QLatin1Char(' '));
        bool numeric = false;
        if (space > 0) {
            const quint32 value = name.mid(space + 1).toUInt(&numeric);
            if (numeric) {
                arg = value;
                name = name.left(space);
            }
        }
        for (int i = 0; i < actions.size(); ++i)
            if (actions[i].name == name)
                steps.append({i, arg});
    }
    return steps;
}

QString WorkspaceSchedule::describe(const QList<Step>& steps, const QList<Action>& actions)
{
    QStringList lines;
    for (int i = 0; i < steps.size(); ++i)
        lines << QStringLiteral("  %1. %2 %3").arg(i + 1).arg(actions[steps[i].action].name).arg(steps[i].arg);
    return lines.join(QLatin1Char('\n'));
}

WorkspaceSchedule::Failure WorkspaceSchedule::run(const QList<Step>& steps, const QList<Action>& actions,
                                                  const QList<Invariant>& invariants)
{
    WorkspaceSchedule world;
    for (int i = 0; i < steps.size(); ++i) {
        world.step = i + 1;
        world.released = nullptr;
        world.stepName = actions[steps[i].action].name;
        actions[steps[i].action].run(world, steps[i].arg);
        if (!world.settle())
            return {i, QStringLiteral("the step never settled")};
        for (const Invariant& invariant : invariants) {
            const QString broken = invariant.check(world);
            if (!broken.isEmpty())
                return {i, invariant.name + QStringLiteral(": ") + broken};
        }
    }
    return {};
}

QList<WorkspaceSchedule::Step> WorkspaceSchedule::shrink(QList<Step> steps, const QList<Action>& actions,
                                                         const QList<Invariant>& invariants)
{
    const Failure first = run(steps, actions, invariants);
    if (!first.failed())
        return steps;
    steps = steps.mid(0, first.step + 1);
    // Leave out one step at a time, from the end, as long as the schedule still fails.
    for (int i = int(steps.size()) - 1; i >= 0; --i) {
        QList<Step> fewer = steps;
        fewer.removeAt(i);
        const Failure failure = run(fewer, actions, invariants);
        if (failure.failed()) {
            steps = fewer.mid(0, failure.step + 1);
            i = std::min(i, int(steps.size()));
        }
    }
    return steps;
}
