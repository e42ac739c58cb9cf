// SPDX-License-Identifier: GPL-2.0-or-later
// Finding the line of one value of a JSON file by reading it again: lines are
// needed only for a message, so none are kept for a map that reads well.
#include "formats/tiled/json_lines.h"

#include <nlohmann/json.hpp>

namespace tuilage::tiled {

namespace {

using nlohmann::json;

// Follows the parser through the file and keeps where the target value
// starts and ends, and where each of its elements starts; the last match
// wins, as for a key given twice.
class JsonLocator : public nlohmann::json_sax<json> {
public:
    JsonLocator(const Source& source, const JsonPath& target, const std::uint8_t* const& read)
        : source_(source), target_(target), read_(read) {}

    std::ptrdiff_t start() const { return start_; }
    std::ptrdiff_t end() const { return end_; }
    const std::vector<std::ptrdiff_t>& elements() const { return elements_; }

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool string(string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        Frame& frame = frames_.back();
        frame.childMatches = matchesAt(frame, name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Frame {
        bool array;
        bool matches;  // this container is at the start of the target's path
        bool target;   // this container is the target
        bool childMatches = false;
        std::size_t index = 0;
    };

    bool matchesAt(const Frame& frame, std::string_view step) const {
        const std::size_t depth = frames_.size() - 1;
        return frame.matches && depth < target_.size() && target_[depth] == step;
    }
    // Whether the value now reported is the target.
    bool isTarget() const {
        return (frames_.empty() || frames_.back().childMatches) && frames_.size() == target_.size();
    }
    void element() {
        if (!frames_.empty() && frames_.back().target) elements_.push_back(tokenOffset(source_, read_));
    }
    bool scalar() {
        element();
        if (isTarget()) start_ = end_ = tokenOffset(source_, read_);
        next();
        return true;
    }
    bool open(bool array) {
        element();
        const bool target = isTarget();
        if (target) {
            start_ = tokenOffset(source_, read_);
            elements_.clear();
        }
        frames_.push_back({array, frames_.empty() || frames_.back().childMatches, target});
        if (array) frames_.back().childMatches = matchesAt(frames_.back(), "0");
        return true;
    }
    bool close() {
        frames_.pop_back();
        if (isTarget()) end_ = tokenOffset(source_, read_);
        next();
        return true;
    }
    // On to the next element of an array.
    void next() {
        if (frames_.empty() || !frames_.back().array) return;
        Frame& frame = frames_.back();
        frame.childMatches = matchesAt(frame, std::to_string(++frame.index));
    }

    const Source& source_;
    const JsonPath& target_;
    const std::uint8_t* const& read_;
    std::vector<Frame> frames_;
    std::ptrdiff_t start_ = -1;
    std::ptrdiff_t end_ = -1;
    std::vector<std::ptrdiff_t> elements_;
};

JsonLocator locate(const Source& source, const JsonPath& path, const std::uint8_t*& read) {
    const auto bytes = source.bytes();
    read = bytes.data();
    JsonLocator locator(source, path, read);
    json::sax_parse(CountingBytes(bytes.data(), &read), CountingBytes(bytes.data() + bytes.size(), &read),
                    &locator);
    return locator;
}

}  // namespace

long jsonLine(const Source& source, const JsonPath& path, bool atEnd) {
    const std::uint8_t* read = nullptr;
    const JsonLocator locator = locate(source, path, read);
    return source.lineAt(atEnd ? locator.end() : locator.start());
}

std::vector<long> jsonElementLines(const Source& source, const JsonPath& path) {
    const std::uint8_t* read = nullptr;
    const JsonLocator locator = locate(source, path, read);
    std::vector<long> lines;
    lines.reserve(locator.elements().size());
    for (const std::ptrdiff_t offset : locator.elements()) lines.push_back(source.lineAt(offset));
    return lines;
}

}  // namespace tuilage::tiled
