// SPDX-License-Identifier: GPL-2.0-or-later
// The texts of capped whole-file reads.
#include "files/read_errors.h"

#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

// Splits failures in two: cannotOpen and notRegular share one thrown message that quotes name,
// while tooLarge leaves the switch and reaches the caller as false.
bool readWhole(ReadResult result, std::string_view name) {
    switch (result) {
        case ReadResult::ok:
            return true;
        case ReadResult::cannotOpen:
        case ReadResult::notRegular:
            throw Error(formatMessage(text::cannotOpenFile, name));
        case ReadResult::tooLarge:
            break;
    }
    return false;
}

}  // namespace tuilage
