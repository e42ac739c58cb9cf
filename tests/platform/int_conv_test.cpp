// SPDX-License-Identifier: GPL-2.0-or-later
// The level fields' text-to-integer conversion, accepted and refused texts.
#include "platform/int_conv.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace tuilage {
namespace {

// Runs textToInt over fixed tables, one of accepted spellings with their values and one of refused
// spellings. Refused texts go through tryTextToInt too, so the empty optional and the thrown Error
// are held to the same set. The last test covers how a byte outside ASCII appears in the quoted
// message.
struct Accepted {
    const char* text;
    std::int32_t value;
};

TEST(TextToInt, ReadsDecimalSignsBlanksAndEveryHexPrefix) {
    // Leading spaces may come before digits or a prefix, and leading zeros do not count towards
    // overflow: $000000007FFFFFFF is still 2147483647.
    const Accepted cases[] = {
        {"000", 0},
        {"007", 7},
        {"042", 42},
        {"255", 255},
        {"999", 999},
        {" 42", 42},
        {"  7", 7},
        {"+12", 12},
        {"-05", -5},
        {"-99", -99},
        {"$1F", 31},
        {"$ff", 255},
        {"x1A", 26},
        {"X1a", 26},
        {"0x5", 5},
        {"0XF", 15},
        {" $F", 15},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", 2147483647},
        {"$000000007FFFFFFF", 2147483647},
        {"0", 0},
        {"-0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textToInt(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(TextToInt, RefusesWithTheFieldQuoted) {
    // Hex does not wrap to negative, so $80000000 is refused although it fits in 32 bits. A sign
    // cannot precede a prefix, and a tab is no blank.
    const char* refused[] = {
        "",           " ",
        "   ",        "12 ",
        "1 2",        "-",
        "+",          "- 5",
        "--5",        "$",
        "0x",         "x",
        "$G",         "-$5",
        "+0x5",       "1a",
        "0x1g",       "1.5",
        "\t5",        "5\n",
        "2147483648", "-2147483649",
        "$80000000",  "$FFFFFFFF",
        "$100000000", "99999999999999999999",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(tryTextToInt(text).has_value()) << '"' << text << '"';
        try {
            textToInt(text);
            ADD_FAILURE() << "no error for \"" << text << '"';
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' n'est pas une valeur entière correcte");
        }
    }
}

TEST(TextToInt, QuotesEightBitBytesAsUtf8) {
    try {
        // E9 is é in Latin-1; the expected text holds it as the two bytes C3 A9.
        textToInt("\xE9t\xE9");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "'été' n'est pas une valeur entière correcte");
    }
}

}  // namespace
}  // namespace tuilage
