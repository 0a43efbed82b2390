#pragma once

#include <QList>
#include <QString>

#include <utility>

// Query parameters in the order they were added, encoded by the HTML form rules: UTF-8,
// letters, digits and "-._~" as they are, a space as "+", everything else as %XX.
// QUrlQuery cannot produce this ("+" would reach the server as a space).
class FormQuery {
public:
    FormQuery& add(const QString& name, const QString& value);

    bool isEmpty() const { return items_.isEmpty(); }
    // "query=c%2B%2B+%26+co&offset=20"
    QString encoded() const;
    // The URL text with its query (and fragment) replaced by these parameters; without
    // parameters the URL has no query at all.
    QString applyTo(const QString& url) const;

    static QString encodeComponent(const QString& text);

private:
    QList<std::pair<QString, QString>> items_;
};
