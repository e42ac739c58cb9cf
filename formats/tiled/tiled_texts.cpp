// Filling the "%s" of the map texts.
#include "formats/tiled/tiled_texts.h"

namespace tuilage::tiled {

namespace {

// One pass over the pattern: inserted text is not scanned again, so a layer named "%s" comes out
// unchanged. With too few arguments the remaining "%s" stay as written, and surplus arguments are
// dropped.
template <typename Args>
std::string fill(std::string_view pattern, const Args& args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

std::string fillText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    return fill(pattern, args);
}

std::string fillText(std::string_view pattern, const std::vector<std::string>& args) {
    return fill(pattern, args);
}

}  // namespace tuilage::tiled
