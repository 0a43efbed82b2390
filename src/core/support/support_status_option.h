#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

// One status a ticket can be in, as the server offers it.
class SupportStatusOption {
public:
    SupportStatusOption() = default;
    SupportStatusOption(QString value, QString label) : value_(std::move(value)), label_(std::move(label)) {}
    static SupportStatusOption fromJson(const Json& object);

    const QString& value() const { return value_; }
    const QString& label() const { return label_; }

    // opened, in_progress, pending, solved, closed, with fixed English labels.
    static const QList<SupportStatusOption>& defaults();
    // The data's "status_options" without blank values; the defaults when none is left.
    static QList<SupportStatusOption> listFromData(const Json& data);

    bool operator==(const SupportStatusOption&) const = default;

private:
    QString value_;
    QString label_;
};
