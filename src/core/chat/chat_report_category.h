/*
 * Holds a tree of report reasons as plain values: a category owns its finer categories in a list,
 * and they have the same type. Copies and comparisons therefore cover the whole tree below a
 * category. copyWith replaces the list as a whole and does not merge or filter it.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/json.h"

// One reason for reporting a user, with its finer reasons.
class ChatReportCategory {
public:
    struct Fields {
        // 0 stands for no usable id; isValid asks for a number above it.
        qint64 id = 0;
        QString name{};
        QString description{};
        qint64 order = 0;
        QList<ChatReportCategory> subCategories{};

        // Out of line: the list's comparison needs the category complete.
        bool operator==(const Fields& other) const;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<qint64> id{};
        std::optional<QString> name{};
        std::optional<QString> description{};
        std::optional<qint64> order{};
        std::optional<QList<ChatReportCategory>> subCategories{};
    };

    ChatReportCategory() = default;
    explicit ChatReportCategory(Fields fields);

    static ChatReportCategory fromJson(const Json& json);
    ChatReportCategory copyWith(Changes changes) const;

    qint64 id() const { return fields_.id; }
    const QString& name() const { return fields_.name; }
    const QString& description() const { return fields_.description; }
    qint64 order() const { return fields_.order; }
    const QList<ChatReportCategory>& subCategories() const { return fields_.subCategories; }
    const Fields& fields() const { return fields_; }

    QString displayName() const;
    bool isValid() const;

    bool operator==(const ChatReportCategory&) const = default;

private:
    Fields fields_;
};

inline bool ChatReportCategory::Fields::operator==(const Fields& other) const
{
    // Written by hand, so a new field has to be added here too, or two differing categories
    // compare equal. The list comparison comes back to this operator for the children, in order.
    return id == other.id && name == other.name && description == other.description && order == other.order
        && subCategories == other.subCategories;
}
