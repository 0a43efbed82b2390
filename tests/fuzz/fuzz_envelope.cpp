// A whole reply as the transport sees it: the envelope decode of every client, the "data" and
// list terms, and the request log that masks and bounds what it prints.
#include "core/chat/chat_json_reader.h"
#include "core/network/api_envelope_transport.h"
#include "core/network/api_logger.h"
#include "core/network/secret_text_masker.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        ApiLogger::setSink([](const QString&) {});
        ApiLogger::setEnabled(true);
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    // The first byte picks the status and the declared type; the rest is the body.
    static const int statuses[] = {200, 201, 299, 300, 401, 404, 500, 502};
    static const char* types[] = {"", "application/json", "text/html", "text/plain; charset=ISO-8859-1",
                                  "application/json; charset=utf-16", "text/plain; charset=bogus"};
    HttpResponse response;
    response.statusCode = statuses[data[0] % 8];
    response.contentType = types[(data[0] >> 3) % 6];
    response.body = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const ApiEnvelopeTransport chat(nullptr, {QStringLiteral("invalid"), QStringLiteral("failed")});
    const ApiEnvelopeTransport support(nullptr, {QStringLiteral("invalid"), QStringLiteral("failed"), true});
    for (const ApiEnvelopeTransport* transport : {&chat, &support}) {
        fuzz::tryRead([&] {
            const Json envelope = transport->decodeResponse(response);
            (void)transport->messageFromPayload(envelope);
            fuzz::tryRead([&] { (void)ApiEnvelopeTransport::requiredData(envelope); });
            const Json& payload = ApiEnvelopeTransport::dataView(envelope);
            (void)ApiEnvelopeTransport::objectList(payload, "items");
            (void)ChatJsonReader::messageText(payload);
        });
    }
    ApiLogger::logResponse(response.bodyText(), QStringLiteral("GET"), response.statusCode, QStringLiteral("https://x"));
    (void)SecretTextMasker::mask(response.bodyText());
    return 0;
}
