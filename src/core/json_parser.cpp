#include "core/json_parser.h"

namespace {

// The DOM builder of the library, stopped at the first container below the depth limit.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

public:
    explicit DepthLimitedBuilder(Json& result) : Base(result, false) {}

    bool start_object(std::size_t length) { return enter() && Base::start_object(length); }
    bool end_object()
    {
        --depth_;
        return Base::end_object();
    }
    bool start_array(std::size_t length) { return enter() && Base::start_array(length); }
    bool end_array()
    {
        --depth_;
        return Base::end_array();
    }

private:
    bool enter() { return ++depth_ <= JsonParser::maxDepth; }

    std::size_t depth_ = 0;
};

}  // namespace

std::optional<Json> JsonParser::parse(std::string_view text)
{
    Json result;
    DepthLimitedBuilder builder(result);
    const char* begin = text.data();
    const bool complete = Json::sax_parse(begin, begin + text.size(), &builder, nlohmann::detail::input_format_t::json, true);
    if (!complete || builder.is_errored() || result.is_discarded())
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
