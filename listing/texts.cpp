// Filling the listing library's texts.
#include "listing/texts.h"

namespace tuilage {

// Walks the pattern once without rescanning what it inserts, so an argument containing "%s" stays
// as written; placeholders beyond the last argument stay too, and surplus arguments are dropped.
std::string fillText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && arg != args.end()) {
            out.append(*arg++);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace tuilage
