#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one failure type of every server client; `message` is what screens show.
class AuthException : public std::exception {
public:
    explicit AuthException(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};
