/*
 * Runs the JSON serializer into a string with a byte limit and abandons it by exception once more
 * would be written. The text gathered up to then is the result, so the rest of a large value costs
 * nothing.
 */
#include "core/network/bounded_json_printer.h"

#include <memory>
#include <string>

namespace {

struct Full {};

// Keeps the first `limit` bytes, then stops the serializer.
class BoundedOutput : public nlohmann::detail::output_adapter_protocol<char> {
public:
    BoundedOutput(std::string& out, std::size_t limit) : out_(out), limit_(limit) {}

    void write_character(char c) override
    {
        if (out_.size() >= limit_)
            throw Full{};
        out_.push_back(c);
    }
    void write_characters(const char* s, std::size_t length) override
    {
        // Cannot underflow, because neither write lets the string pass the limit. With a limit of
        // 10 and 8 bytes held, a write of 5 keeps 2 and throws; one of 2 fits and does not count
        // as cut.
        const std::size_t room = limit_ - out_.size();
        out_.append(s, std::min(room, length));
        if (length > room)
            throw Full{};
    }

private:
    std::string& out_;
    std::size_t limit_;
};

}  // namespace

QString BoundedJsonPrinter::print(const Json& value, qsizetype maxCharacters, bool* cut)
{
    std::string out;
    bool full = false;
    nlohmann::detail::serializer<Json> serializer(std::make_shared<BoundedOutput>(out, std::size_t(maxCharacters)), ' ',
                                                  Json::error_handler_t::replace);
    try {
        serializer.dump(value, true, false, 2);
    } catch (const Full&) {
        full = true;
    }
    if (cut)
        *cut = full;
    // A cut may fall inside a multi-byte character; the decoder replaces the stray bytes.
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}
