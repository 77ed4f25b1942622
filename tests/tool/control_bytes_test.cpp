// Texts made safe for a terminal: every byte below 0x20 written as \xNN,
// the rest unchanged, wherever in the text it stands (the check reads
// eight bytes at a time).
#include <gtest/gtest.h>

#include <string>

#include "tool/control_bytes.h"

namespace {

TEST(ControlBytes, EveryByteBelowSpaceIsEscapedAndNothingElse) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"plain path/Key[0]", "plain path/Key[0]"},
        {" ~\x7f\x80\xff\xc3\xa9", " ~\x7f\x80\xff\xc3\xa9"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b"
         "c",
         "\\x1bc"},
        {"\x1f\n\r\t", "\\x1f\\x0a\\x0d\\x09"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeTerminalControl(c.text), c.escaped);
        EXPECT_EQ(HasTerminalControl(c.text.data(), c.text.size()),
                  c.escaped != c.text);
    }
    // A control byte at each place of words and tail; high bytes around it
    // must not hide it or raise a false alarm.
    for (std::size_t length = 1; length <= 24; ++length) {
        const std::string clean(length, '\xa0');
        EXPECT_FALSE(HasTerminalControl(clean.data(), clean.size()));
        for (std::size_t at = 0; at < length; ++at) {
            std::string text = clean;
            text[at] = '\x1f';
            EXPECT_TRUE(HasTerminalControl(text.data(), text.size()))
                << length << " " << at;
            text[at] = ' ';
            EXPECT_FALSE(HasTerminalControl(text.data(), text.size()))
                << length << " " << at;
        }
    }
}

}  // namespace
