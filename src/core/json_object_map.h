/*
 * Adds a hash index to a vector of key and value pairs kept in order of arrival. Lookups by find,
 * at, count and the inserting members run through position, which scans the vector while the index
 * is empty and probes the index otherwise. Additions then call added, and removals rebuild through
 * reindex. The index holds places, not pointers, so growth of the vector does not disturb it, but
 * a shift of entries does. The rule to keep: the index is either empty or describes every entry
 * when a member returns.
 */
#pragma once

#include <nlohmann/ordered_map.hpp>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

// The object type of the one JSON value type: keeps keys in the order they came, like
// nlohmann::ordered_map, but finds a key through a hash index once an object is large, so a
// reply with a hundred thousand keys in one object reads in linear time. Small objects (nearly
// all of them) stay a plain vector searched in place.
//
// Only the members basic_json calls are indexed; nothing else may add or remove entries.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class JsonObjectMap : public nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
    using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
    using Container = typename Base::Container;

    // Admits only types comparable with Key, so a literal or string_view can be looked up without
    // building a Key, while an iterator given to erase reaches the iterator overload.
    template <class KeyType>
    using EnableForKey = nlohmann::detail::enable_if_t<
        nlohmann::detail::is_usable_as_key_type<std::equal_to<>, Key, KeyType>::value, int>;

public:
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::key_compare;
    using typename Base::key_type;
    using typename Base::mapped_type;
    using typename Base::size_type;
    using typename Base::value_type;

    // Below this size a linear search is faster than hashing.
    static constexpr size_type indexThreshold = 24;

    JsonObjectMap() noexcept(noexcept(Base())) = default;
    explicit JsonObjectMap(const Allocator& alloc) : Base(alloc) {}
    template <class It>
    JsonObjectMap(It first, It last, const Allocator& alloc = Allocator()) : Base(first, last, alloc)
    {
        // The base constructor fills the vector without knowing of index_, so the index is built
        // afterwards.
        reindex();
    }
    JsonObjectMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : Base(init, alloc)
    {
        reindex();
    }

    std::pair<iterator, bool> emplace(const key_type& key, T&& value) { return emplaceKey(key, std::move(value)); }
    // Takes the key's storage; the value is left alone when the key is already there.
    std::pair<iterator, bool> emplace(key_type&& key, T&& value) { return emplaceKey(std::move(key), std::move(value)); }
    template <class KeyType, EnableForKey<KeyType> = 0>
    std::pair<iterator, bool> emplace(KeyType&& key, T&& value)
    {
        return emplaceKey(std::forward<KeyType>(key), std::move(value));
    }

    // A missing key is appended with a default T; the const operator cannot add and goes to at,
    // which throws.
    T& operator[](const key_type& key) { return emplace(key, T{}).first->second; }
    template <class KeyType, EnableForKey<KeyType> = 0>
    T& operator[](KeyType&& key)
    {
        return emplace(std::forward<KeyType>(key), T{}).first->second;
    }
    const T& operator[](const key_type& key) const { return at(key); }
    template <class KeyType, EnableForKey<KeyType> = 0>
    const T& operator[](KeyType&& key) const
    {
        return at(std::forward<KeyType>(key));
    }

    // Container:: is spelled out because operator[] of this class takes a key, not a place.
    T& at(const key_type& key) { return Container::operator[](checked(key)).second; }
    template <class KeyType, EnableForKey<KeyType> = 0>
    T& at(KeyType&& key)
    {
        return Container::operator[](checked(key)).second;
    }
    const T& at(const key_type& key) const { return Container::operator[](checked(key)).second; }
    template <class KeyType, EnableForKey<KeyType> = 0>
    const T& at(KeyType&& key) const
    {
        return Container::operator[](checked(key)).second;
    }

    // For a missing key position returns size(), so the sum is end() with no separate test.
    iterator find(const key_type& key) { return this->begin() + position(key); }
    template <class KeyType, EnableForKey<KeyType> = 0>
    iterator find(KeyType&& key)
    {
        return this->begin() + position(key);
    }
    const_iterator find(const key_type& key) const { return this->cbegin() + position(key); }
    template <class KeyType, EnableForKey<KeyType> = 0>
    const_iterator find(KeyType&& key) const
    {
        return this->cbegin() + position(key);
    }

    size_type count(const key_type& key) const { return position(key) < this->size() ? 1 : 0; }
    template <class KeyType, EnableForKey<KeyType> = 0>
    size_type count(KeyType&& key) const
    {
        return position(key) < this->size() ? 1 : 0;
    }

    size_type erase(const key_type& key) { return reindexed(Base::erase(key)); }
    template <class KeyType, EnableForKey<KeyType> = 0>
    size_type erase(KeyType&& key)
    {
        return reindexed(Base::erase(std::forward<KeyType>(key)));
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last)
    {
        // Erasing invalidates iterators, so the distance is kept and turned back into one
        // afterwards. It then denotes the entry that followed the removed range, or end().
        const auto offset = first - this->begin();
        Base::erase(first, last);
        reindex();
        return this->begin() + offset;
    }

    // The pair's key is const, so it is copied even from an rvalue; only the mapped value can be
    // moved.
    std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type& value)
    {
        // Looked up before the push, since a duplicate must leave the existing entry as it is.
        const size_type at = position(value.first);
        if (at < this->size())
            return {this->begin() + at, false};
        Container::push_back(value);
        added();
        return {std::prev(this->end()), true};
    }
    template <typename InputIt, typename = typename Base::template require_input_iter<InputIt>>
    void insert(InputIt first, InputIt last)
    {
        // Going one at a time makes a key that is repeated, or already present, keep its first
        // value.
        for (auto it = first; it != last; ++it)
            insert(*it);
    }

    void clear() noexcept
    {
        Container::clear();
        // A leftover index would send position to entries that are gone.
        index_.clear();
    }

private:
    template <class KeyType>
    std::pair<iterator, bool> emplaceKey(KeyType&& key, T&& value)
    {
        // The key is forwarded only after this lookup has missed, so a duplicate leaves the
        // caller's key intact too.
        const size_type at = position(key);
        if (at < this->size())
            return {this->begin() + at, false};
        Container::emplace_back(std::forward<KeyType>(key), std::move(value));
        // Must follow the append: added reads the new size and indexes the last entry.
        added();
        return {std::prev(this->end()), true};
    }

    static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

    // The entry's place, or size() when the key is not there.
    template <class KeyType>
    size_type position(const KeyType& key) const
    {
        const std::string_view wanted(key);
        if (index_.empty()) {
            for (size_type i = 0; i < this->size(); ++i) {
                if (std::string_view(Container::operator[](i).first) == wanted)
                    return i;
            }
            return this->size();
        }
        // The capacity is a power of two, so the mask stands in for a modulo. The probe terminates
        // because added keeps at least half the slots free.
        const std::size_t mask = index_.size() - 1;
        for (std::size_t slot = hashOf(wanted) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t entry = index_[slot];
            // A free slot proves the key absent, since place would have used it. This holds
            // because slots are never freed singly; a removal rebuilds the whole index.
            if (entry == 0)
                return this->size();
            if (std::string_view(Container::operator[](entry - 1).first) == wanted)
                return entry - 1;
        }
    }

    // Open addressing with linear probing; a slot holds the entry's place plus one.
    void place(size_type at)
    {
        const std::size_t mask = index_.size() - 1;
        // Start slot and step must stay the same as in position, or entries could not be found
        // again.
        std::size_t slot = hashOf(std::string_view(Container::operator[](at).first)) & mask;
        while (index_[slot] != 0)
            slot = (slot + 1) & mask;
        index_[slot] = std::uint32_t(at + 1);
    }

    void added()
    {
        if (this->size() < indexThreshold)
            return;
        // The 24th entry builds the first index, as 0 < 48, with 128 slots. These last up to 64
        // entries; the 65th finds 128 < 130 and rebuilds with 512.
        if (index_.size() < 2 * this->size())
            reindex();
        else
            place(this->size() - 1);
    }

    void reindex()
    {
        // Cleared first, so an object that shrank below the threshold returns to the plain search.
        index_.clear();
        if (this->size() < indexThreshold)
            return;
        std::size_t capacity = 64;
        // Starting at most a quarter full lets the entries at least double before the next
        // rebuild, which keeps additions at constant time on average.
        while (capacity < 4 * this->size())
            capacity *= 2;
        index_.assign(capacity, 0);
        for (size_type i = 0; i < this->size(); ++i)
            place(i);
    }

    size_type reindexed(size_type removed)
    {
        // A miss moved no entry, so only a real removal pays for the rebuild.
        if (removed != 0)
            reindex();
        return removed;
    }

    template <class KeyType>
    size_type checked(const KeyType& key) const
    {
        const size_type at = position(key);
        if (at == this->size())
            throw std::out_of_range("key not found");
        return at;
    }

    // Empty while the object is small; otherwise a power-of-two table in which 0 marks a free
    // slot.
    std::vector<std::uint32_t> index_;
};
