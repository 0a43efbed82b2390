#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <utility>

#include "translations/translation_entry.h"

class TranslationTable;

// Parameter name (without "@") and value, applied in the order given.
using TranslationParams = QList<std::pair<QString, QString>>;
// A table, or what builds it on first use: a run shows one or two of the languages, and building
// all of them at start-up would cost time and memory for texts nobody reads.
class TranslationTableSource {
public:
    TranslationTableSource(const TranslationTable* table = nullptr) : table_(table) {}
    TranslationTableSource(const TranslationTable& (*build)()) : build_(build) {}

    const TranslationTable* get() const { return build_ ? &build_() : table_; }
    operator const TranslationTable*() const { return get(); }

private:
    const TranslationTable* table_ = nullptr;
    const TranslationTable& (*build_)() = nullptr;
};

// Locale key ("pt_BR") to table, in registration order.
using TranslationRegistration = QList<std::pair<QString, TranslationTableSource>>;

// An ordered map from translation key to text.
class TranslationTable {
public:
    TranslationTable() = default;

    // Later duplicates of a key replace the earlier text but keep its place.
    static TranslationTable fromEntries(std::span<const TranslationEntry> entries);

    // A copy whose texts are replaced by the given entries. Entries for keys this
    // table lacks are dropped: a translation never adds keys.
    TranslationTable withOwnEntries(std::span<const TranslationEntry> entries) const;

    qsizetype size() const { return entries_.size(); }
    bool contains(const QString& key) const { return index_.contains(key); }
    std::optional<QString> value(const QString& key) const;
    QStringList keys() const;
    const QList<std::pair<QString, QString>>& entries() const { return entries_; }

    bool operator==(const TranslationTable& other) const { return entries_ == other.entries_; }

private:
    QList<std::pair<QString, QString>> entries_;
    QHash<QString, qsizetype> index_;
};
