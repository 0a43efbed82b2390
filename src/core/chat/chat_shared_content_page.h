/*
 * Models a page of shared content together with its place in the paging. Pages are plain values:
 * fromJson or empty gives a first one, and merge returns a new page that stands for everything
 * joined so far, so it can be merged again with the page after it. Nothing ties the mixed list,
 * the grouped lists and the counts to each other; a caller who sets one through copyWith has to
 * set the rest.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/chat/chat_shared_counts.h"
#include "core/chat/chat_shared_item.h"
#include "core/json.h"

// One page of the content shared in a conversation, by category and grouped by kind.
class ChatSharedContentPage {
public:
    // Keep this order of members: fromJson, merge and empty name them in designated initializers,
    // which must follow it.
    struct Fields {
        QString conversationId{};
        QString category{};
        QList<ChatSharedItem> items{};
        QList<ChatSharedItem> images{};
        QList<ChatSharedItem> videos{};
        QList<ChatSharedItem> files{};
        QList<ChatSharedItem> links{};
        QList<ChatSharedItem> audio{};
        QList<ChatSharedItem> locations{};
        QList<ChatSharedItem> contacts{};
        ChatSharedCounts counts{};
        // merge raises this to at least the number of items held; a freshly parsed page keeps the
        // number it read.
        qint64 totalCount = 0;
        qint64 offset = 0;
        qint64 limit = 0;
        // No value and an offset of 0 are different states.
        std::optional<qint64> nextOffset{};
        bool hasMore = false;

        bool operator==(const Fields&) const = default;
    };

    // A value left out keeps the current one.
    struct Changes {
        std::optional<QString> conversationId{};
        std::optional<QString> category{};
        std::optional<QList<ChatSharedItem>> items{};
        std::optional<QList<ChatSharedItem>> images{};
        std::optional<QList<ChatSharedItem>> videos{};
        std::optional<QList<ChatSharedItem>> files{};
        std::optional<QList<ChatSharedItem>> links{};
        std::optional<QList<ChatSharedItem>> audio{};
        std::optional<QList<ChatSharedItem>> locations{};
        std::optional<QList<ChatSharedItem>> contacts{};
        std::optional<ChatSharedCounts> counts{};
        std::optional<qint64> totalCount{};
        std::optional<qint64> offset{};
        std::optional<qint64> limit{};
        // An empty optional keeps the old offset, so copyWith cannot clear it.
        std::optional<qint64> nextOffset{};
        std::optional<bool> hasMore{};
    };

    ChatSharedContentPage() = default;
    explicit ChatSharedContentPage(Fields fields);

    static ChatSharedContentPage fromJson(const Json& json);
    ChatSharedContentPage copyWith(Changes changes) const;

    const QString& conversationId() const { return fields_.conversationId; }
    const QString& category() const { return fields_.category; }
    const QList<ChatSharedItem>& items() const { return fields_.items; }
    const QList<ChatSharedItem>& images() const { return fields_.images; }
    const QList<ChatSharedItem>& videos() const { return fields_.videos; }
    const QList<ChatSharedItem>& files() const { return fields_.files; }
    const QList<ChatSharedItem>& links() const { return fields_.links; }
    const QList<ChatSharedItem>& audio() const { return fields_.audio; }
    const QList<ChatSharedItem>& locations() const { return fields_.locations; }
    const QList<ChatSharedItem>& contacts() const { return fields_.contacts; }
    const ChatSharedCounts& counts() const { return fields_.counts; }
    qint64 totalCount() const { return fields_.totalCount; }
    qint64 offset() const { return fields_.offset; }
    qint64 limit() const { return fields_.limit; }
    const std::optional<qint64>& nextOffset() const { return fields_.nextOffset; }
    bool hasMore() const { return fields_.hasMore; }
    const Fields& fields() const { return fields_; }

    // Merging a loaded page into this one yields that page's lists unchanged.
    static ChatSharedContentPage empty(const QString& conversationId);

    // This page followed by a further page of the same conversation.
    ChatSharedContentPage merge(const ChatSharedContentPage& next) const;

    // Built anew on each call by walking items, so keep the result when it is needed repeatedly.
    // Together the three selections cover every type, because sharedLinks also takes unknown ones.
    QList<ChatSharedItem> media() const;
    QList<ChatSharedItem> sharedFiles() const;
    QList<ChatSharedItem> sharedLinks() const;

    bool operator==(const ChatSharedContentPage&) const = default;

private:
    static QList<ChatSharedItem> mergeSharedItems(const QList<ChatSharedItem>& a, const QList<ChatSharedItem>& b);
    // Identity for merging only; operator== compares all fields instead.
    static QString sharedItemKey(const ChatSharedItem& item);

    Fields fields_;
};
