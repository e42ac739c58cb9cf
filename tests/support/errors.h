// SPDX-License-Identifier: GPL-2.0-or-later
// The text a call raises, so that a table of cases can hold what each one
// must refuse with.
#pragma once

#include <functional>
#include <string>

#include "platform/error.h"

namespace tuilage::test {

// The whole message of the Error that action raises; "" when it raises none.
inline std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.message();
    }
    return "";
}

}  // namespace tuilage::test
