#include "core/json_parser.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Builds the value from the parser's events, stopping at the first container below the depth
// limit. A container's members wait in shared stacks until it closes and then move into storage
// of their exact size: the object map is a vector of pairs with const keys, so letting it grow
// member by member would copy every key at each reallocation.
class ExactSizeBuilder {
public:
    explicit ExactSizeBuilder(Json& result) : result_(result) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(false); }
    bool key(Json::string_t& name)
    {
        if (skipping_ == 0)
            keys_.push_back(std::move(name));
        return true;
    }
    bool end_object()
    {
        if (skipping_ > 0) {
            --skipping_;
            return true;
        }
        const Frame frame = frames_.back();
        frames_.pop_back();
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        const std::size_t count = values_.size() - frame.firstValue;
        members.reserve(count);
        // A repeated key keeps its first place and takes the last value, as the library's own
        // builder does.
        for (std::size_t i = 0; i < count; ++i) {
            Json& value = values_[frame.firstValue + i];
            const auto [at, added] = members.emplace(std::move(keys_[frame.firstKey + i]), std::move(value));
            if (!added)
                at->second = std::move(value);
        }
        keys_.resize(frame.firstKey);
        values_.resize(frame.firstValue);
        return add(std::move(object));
    }

    bool start_array(std::size_t) { return open(true); }
    bool end_array()
    {
        if (skipping_ > 0) {
            --skipping_;
            return true;
        }
        const Frame frame = frames_.back();
        frames_.pop_back();
        Json array(Json::value_t::array);
        auto& elements = array.get_ref<Json::array_t&>();
        elements.reserve(values_.size() - frame.firstValue);
        for (std::size_t i = frame.firstValue; i < values_.size(); ++i)
            elements.push_back(std::move(values_[i]));
        values_.resize(frame.firstValue);
        return add(std::move(array));
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&)
    {
        errored_ = true;
        return false;
    }

    bool isErrored() const { return errored_; }

private:
    struct Frame {
        std::size_t firstValue;
        std::size_t firstKey;
        bool isList;
    };

    // An element past a full list is read through (its own containers counted, so that its end
    // is found) and kept nowhere.
    bool inFullList() const
    {
        return !frames_.empty() && frames_.back().isList
            && values_.size() - frames_.back().firstValue >= JsonParser::maxListElements;
    }

    bool open(bool isList)
    {
        if (frames_.size() + skipping_ >= JsonParser::maxDepth) {
            errored_ = true;
            return false;
        }
        if (skipping_ > 0 || inFullList()) {
            ++skipping_;
            return true;
        }
        frames_.push_back({values_.size(), keys_.size(), isList});
        return true;
    }

    bool add(Json value)
    {
        if (frames_.empty())
            result_ = std::move(value);
        else if (skipping_ == 0 && !inFullList())
            values_.push_back(std::move(value));
        return true;
    }

    Json& result_;
    std::vector<Frame> frames_;
    std::vector<Json> values_;
    std::vector<Json::string_t> keys_;
    std::size_t skipping_ = 0;  // containers open inside a skipped element
    bool errored_ = false;
};

}  // namespace

std::optional<Json> JsonParser::parse(std::string_view text)
{
    Json result;
    ExactSizeBuilder builder(result);
    const char* begin = text.data();
    const bool complete = Json::sax_parse(begin, begin + text.size(), &builder, nlohmann::detail::input_format_t::json, true);
    if (!complete || builder.isErrored())
        return std::nullopt;
    return result;
}

std::optional<Json> JsonParser::parseObject(std::string_view text)
{
    std::optional<Json> parsed = parse(text);
    if (parsed && !parsed->is_object())
        return std::nullopt;
    return parsed;
}
