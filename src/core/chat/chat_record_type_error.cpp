/*
 * Composes the message of a JSON type error.
 */
#include "core/chat/chat_record_type_error.h"

ChatRecordTypeError::ChatRecordTypeError(const QString& message)
    : JsonTypeError(message.toStdString())
{
}

ChatRecordTypeError ChatRecordTypeError::unexpected(std::string_view key, const char* expected, const Json& found)
{
    // One arg call fills all the places in a single pass, so a "%3" inside the key stays as text.
    return ChatRecordTypeError(QStringLiteral("Expected a JSON %1 under \"%2\" but found %3.")
                                   .arg(QLatin1String(expected),
                                        QString::fromUtf8(key.data(), qsizetype(key.size())),
                                        QLatin1String(found.type_name())));
}
