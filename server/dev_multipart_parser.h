#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Splits a multipart/form-data body into its parts.
class DevMultipartParser {
public:
    struct Part {
        QString name;
        QString fileName;
        QByteArray contentType;
        QByteArray data;
    };

    // Nothing when the content type names no boundary or the body is not well formed.
    static std::optional<std::vector<Part>> parse(const QByteArray& contentType, const QByteArray& body);

private:
    static QByteArray boundaryOf(const QByteArray& contentType);
    static QString dispositionParameter(const QByteArray& disposition, const QByteArray& name);
};
