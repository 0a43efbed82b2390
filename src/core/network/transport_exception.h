#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The HTTP layer's own failure: no reply with a status arrived (refused, timed out, dropped).
class TransportException : public std::exception {
public:
    explicit TransportException(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};
