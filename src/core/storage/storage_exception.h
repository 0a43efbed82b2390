#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A preferences or credential store that could not be read or written.
class StorageException : public std::exception {
public:
    explicit StorageException(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};
