#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A channel exchange that failed: bytes that do not decode, or a reply of an unexpected shape.
class DesktopChannelException : public std::exception {
public:
    explicit DesktopChannelException(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};
