#pragma once

#include "dev_json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// One request as it reached the server, kept so tests can see exactly what the client sent.
struct DevServerRequest {
    QString method;
    QString path;           // percent-decoded path, without the query
    QByteArray rawTarget;   // the request target as sent
    QByteArray rawQuery;    // the part after "?", still encoded
    QList<QPair<QString, QString>> query;   // form-decoded ("+" is a space), in order
    QList<QPair<QByteArray, QByteArray>> headers;   // as sent, in order
    QByteArray body;
    qint64 receivedAtMs = 0;

    // Filled in by the router.
    QString endpointKey;    // empty for paths outside the endpoint table
    QString routeId;        // the decoded id segment of id-carrying paths
    QString routeAction;    // "pin", "edit", ... for the suffixed id paths

    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        }
        return {};
    }
    bool hasHeader(const QByteArray& name) const {
        for (const auto& entry : headers) {
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    }
    bool hasQuery(const QString& name) const {
        for (const auto& entry : query) {
            if (entry.first == name) return true;
        }
        return false;
    }
    QString queryValue(const QString& name) const {
        for (const auto& [key, value] : query) {
            if (key == name) return value;
        }
        return {};
    }
    // The body as JSON; a discarded value when it is not JSON.
    Json json() const { return DevJson::parse(body); }

    static QList<QPair<QString, QString>> parseQuery(const QByteArray& raw) {
        QList<QPair<QString, QString>> items;
        for (const QByteArray& pair : raw.split('&')) {
            if (pair.isEmpty()) continue;
            const int eq = pair.indexOf('=');
            QByteArray key = eq < 0 ? pair : pair.left(eq);
            QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
            key.replace('+', ' ');
            value.replace('+', ' ');
            items.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
        }
        return items;
    }
};
