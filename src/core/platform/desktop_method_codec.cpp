/*
 * Converts method calls and replies to compact JSON bytes and back. Both encoders build a JSON
 * object and finish in encode; both decoders start in decodeObject, which refuses anything but a
 * JSON object, and check a field's type before reading its text. Optional fields that are absent
 * come back as null, and unknown extra fields are ignored. No state is kept between calls.
 */
#include "core/platform/desktop_method_codec.h"

#include "core/json_parser.h"
#include "core/platform/desktop_channel_exception.h"

namespace {

QByteArray encode(const Json& json)
{
    // Replacing invalid UTF-8 keeps a stray byte in a text from making the whole message unsendable.
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Copies the bytes, because the string they come from ends with this function.
    return QByteArray(text.data(), qsizetype(text.size()));
}

// `what` only names the message in the exception's text.
Json decodeObject(const QByteArray& bytes, const char* what)
{
    std::optional<Json> parsed = JsonParser::parse(bytes);
    if (!parsed)
        throw DesktopChannelException(QStringLiteral("Malformed %1: the bytes are not JSON.").arg(QLatin1String(what)));
    if (!parsed->is_object())
        throw DesktopChannelException(QStringLiteral("Malformed %1: expected a JSON object.").arg(QLatin1String(what)));
    return std::move(*parsed);
}

// The pointer leads into `object` and is valid only while that lives unchanged. An absent key
// gives nullptr, but a key holding null gives a pointer to a null value.
const Json* member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// get_ref throws the JSON library's own type error for anything but a string, so callers check
// is_string() first.
QString text(const Json& value) { return QString::fromStdString(value.get_ref<const std::string&>()); }

Json memberOrNull(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? *value : Json();
}

}  // namespace

QByteArray DesktopMethodCodec::encodeMethodCall(const DesktopMethodCall& call)
{
    Json json = Json::object();
    json["method"] = call.method.toStdString();
    json["arguments"] = call.arguments;
    return encode(json);
}

DesktopMethodCall DesktopMethodCodec::decodeMethodCall(const QByteArray& bytes)
{
    const Json json = decodeObject(bytes, "method call");
    const Json* method = member(json, "method");
    if (!method || !method->is_string())
        throw DesktopChannelException(QStringLiteral("Malformed method call: \"method\" must be a text."));
    return DesktopMethodCall{text(*method), memberOrNull(json, "arguments")};
}

// Writes only the fields that belong to the reply's kind; an error code left in a success reply
// does not cross the channel.
QByteArray DesktopMethodCodec::encodeReply(const DesktopMethodReply& reply)
{
    Json json = Json::object();
    switch (reply.kind) {
    case DesktopMethodReply::Kind::success:
        json["kind"] = "success";
        json["value"] = reply.value;
        break;
    case DesktopMethodReply::Kind::error:
        json["kind"] = "error";
        json["code"] = reply.errorCode.toStdString();
        json["message"] = reply.errorMessage.toStdString();
        json["details"] = reply.errorDetails;
        break;
    case DesktopMethodReply::Kind::notImplemented:
        json["kind"] = "notImplemented";
        break;
    }
    return encode(json);
}

DesktopMethodReply DesktopMethodCodec::decodeReply(const QByteArray& bytes)
{
    const Json json = decodeObject(bytes, "method reply");
    const Json* kind = member(json, "kind");
    if (!kind || !kind->is_string())
        throw DesktopChannelException(QStringLiteral("Malformed method reply: \"kind\" must be a text."));
    const std::string& name = kind->get_ref<const std::string&>();
    if (name == "success")
        return DesktopMethodReply::success(memberOrNull(json, "value"));
    if (name == "notImplemented")
        return DesktopMethodReply::notImplemented();
    if (name == "error") {
        const Json* code = member(json, "code");
        if (!code || !code->is_string())
            throw DesktopChannelException(QStringLiteral("Malformed method reply: an error needs a text \"code\"."));
        const Json* message = member(json, "message");
        // Only the code is required. {"kind": "error", "code": "bad_args"} decodes to that code,
        // an empty message and null details, while a numeric message is refused.
        if (message && !message->is_string() && !message->is_null())
            throw DesktopChannelException(QStringLiteral("Malformed method reply: an error's \"message\" must be a text."));
        return DesktopMethodReply::error(text(*code), message && message->is_string() ? text(*message) : QString(),
                                         memberOrNull(json, "details"));
    }
    throw DesktopChannelException(
        QStringLiteral("Malformed method reply: unknown kind \"%1\".").arg(QString::fromStdString(name)));
}
