// KalConverter: the lenient UTF-8 decoder and the conversion into the
// active code page under UTF-8, code page 932 and a code page with longer
// sequences.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/kal_allocator.h"
#include "foundation/kal_converter.h"
#include "platform/ansi_text.h"
#include "platform/code_page.h"
#include "tests/support/code_page_scope.h"

namespace {

// Decodes into a buffer of exactly L + 1 units, so that AddressSanitizer
// sees any write beyond the size rule, and returns the units before the
// first zero unit.
std::u16string Decode(const std::string& utf8) {
    std::vector<char16_t> wide(utf8.size() + 1, u'\xAAAA');
    EXPECT_EQ(KalConverter::Utf8ToWide(wide.data(), utf8.c_str()), wide.data());
    std::u16string units;
    for (char16_t unit : wide) {
        if (unit == 0) return units;
        units += unit;
    }
    ADD_FAILURE() << "no terminating zero unit";
    return units;
}

TEST(Utf8ToWide, DecodesByTheLeadByte) {
    const struct {
        const char* name;
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"ascii", "Type/Font", u"Type/Font"},
        {"empty", "", u""},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE3\x81\x82", u"\u3042"},
        {"stray continuation takes the next byte",
         "\xA9"
         "A",
         u"\u0241"},
        {"overlong lead", "\xC1\xBF", u"\u007F"},
        {"overlong zero ends the text",
         std::string("a\xC0\x80"
                     "b"),
         u"a"},
        {"surrogate range passes through", "\xED\xA0\x80", u"\xD800"},
        {"four bytes become a surrogate pair", "\xF0\x9F\x98\x80",
         u"\U0001F600"},
        {"four bytes beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"five bytes",
         "\xF8\x88\x80\x80\x80"
         "x",
         u"\uFFFDx"},
        {"six bytes",
         "\xFC\x84\x80\x80\x80\x80"
         "x",
         u"\uFFFDx"},
        {"continuation bits are not checked", "\xC3\x29", u"\u00E9"},
        {"cut short by the terminator", "ab\xE3\x81", u"ab\uFFFD"},
        {"lead byte alone at the end", "\xF0", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.utf8), c.wide);
    }
}

TEST(Utf8ToWide, NullArgumentsWriteNothing) {
    char16_t wide[2] = {u'x', u'y'};
    EXPECT_EQ(KalConverter::Utf8ToWide(nullptr, "a"), nullptr);
    EXPECT_EQ(KalConverter::Utf8ToWide(wide, nullptr), nullptr);
    EXPECT_EQ(wide[0], u'x');
}

// Arbitrary bytes never write more units than the size rule allows nor
// read past the terminator (AddressSanitizer watches both buffers).
TEST(Utf8ToWide, RandomBytesKeepTheBufferRule) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(0, 12);
    for (int round = 0; round < 20000; ++round) {
        std::string utf8;
        for (int n = length(random); n > 0; --n) {
            utf8 += static_cast<char>(byte(random));
        }
        // A heap copy of exactly L + 1 bytes.
        std::vector<char> input(utf8.begin(), utf8.end());
        input.push_back('\0');
        std::vector<char16_t> wide(utf8.size() + 1);
        KalConverter::Utf8ToWide(wide.data(), input.data());
        KalText ansi(KalConverter::Utf8ToAnsi(input.data()));
        ASSERT_NE(ansi, nullptr);
    }
}

struct AnsiCase {
    const char* name;
    std::string utf8;
    std::string utf8System;  // bytes on a UTF-8 system
    std::string cp932;       // bytes on a code page 932 system
};

TEST(Utf8ToAnsi, ConvertsIntoTheActiveCodePage) {
    const AnsiCase cases[] = {
        {"ascii unchanged", "Helvetica-Bold", "Helvetica-Bold",
         "Helvetica-Bold"},
        {"hiragana", "\xE3\x81\x82", "\xE3\x81\x82", "\x82\xA0"},
        {"kanji", "\xE5\xB4\x8E", "\xE5\xB4\x8E", "\x8D\xE8"},
        {"compatibility ideograph keeps its own code", "\xEF\xA8\x91",
         "\xEF\xA8\x91", "\xFA\xB1"},
        {"letter and combining acute compose", "e\xCC\x81", "\xC3\xA9", "?"},
        {"kana and combining voiced mark compose", "\xE3\x81\x8B\xE3\x82\x99",
         "\xE3\x81\x8C", "\x82\xAA"},
        {"no mapping gives ?", "\xC3\xA9", "\xC3\xA9", "?"},
        {"beyond the BMP", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "?"},
        {"best fit", "\xE2\x88\x92\xC2\xA5", "\xE2\x88\x92\xC2\xA5",
         "\x81\x7C\x5C"},
        {"stray byte",
         "\xA9"
         "A",
         "\xC9\x81", "?"},
        {"unpaired surrogate", "\xED\xA0\x80", "?", "?"},
        {"text ends at an overlong zero",
         std::string("ab\xC0\x80"
                     "cd"),
         "ab", "ab"},
    };
    for (const char* lang : {"C.UTF-8", "ja_JP.SJIS"}) {
        CODE_PAGE_OR_NEXT(scope, lang);
        const bool is932 = std::strcmp(lang, "ja_JP.SJIS") == 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(lang) + ": " + c.name);
            KalText ansi(KalConverter::Utf8ToAnsi(c.utf8.c_str()));
            ASSERT_NE(ansi, nullptr);
            EXPECT_EQ(std::string(ansi.get()), is932 ? c.cp932 : c.utf8System);
        }
    }
}

// The result is 2L + 2 bytes, zero-filled beyond the text: callers print
// it and rely on the terminator.
TEST(Utf8ToAnsi, BufferIsZeroFilledBeyondTheText) {
    CODE_PAGE_OR_SKIP(scope, "ja_JP.SJIS");
    const std::string utf8 = "\xE3\x81\x82\xE3\x81\x84";  // two kana
    KalText ansi(KalConverter::Utf8ToAnsi(utf8.c_str()));
    ASSERT_NE(ansi, nullptr);
    const std::string expected("\x82\xA0\x82\xA2\0\0\0\0\0\0\0\0\0\0", 14);
    EXPECT_EQ(std::string(ansi.get(), 2 * utf8.size() + 2), expected);

    KalText empty(KalConverter::Utf8ToAnsi(""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(std::string(empty.get(), 2), std::string(2, '\0'));
    EXPECT_EQ(KalConverter::Utf8ToAnsi(nullptr), nullptr);
}

// GB18030 writes four bytes for a character that took one byte of broken
// UTF-8; the buffer grows instead of overflowing.
TEST(Utf8ToAnsi, CodePageWithLongerSequencesGetsRoom) {
    CODE_PAGE_OR_SKIP(scope, "zh_CN.GB18030");
    KalText ansi(KalConverter::Utf8ToAnsi("\xC2"));
    ASSERT_NE(ansi, nullptr);
    EXPECT_EQ(std::string(ansi.get()), "\x84\x31\xA4\x37");  // U+FFFD
}

TEST(Utf8ToAnsi, UnknownCodePageGivesUtf8) {
    CODE_PAGE_OR_SKIP(scope, "xx_XX.NO-SUCH-CODESET");
    KalText ansi(KalConverter::Utf8ToAnsi("\xE3\x81\x82"));
    EXPECT_EQ(std::string(ansi.get()), "\xE3\x81\x82");
}

// What the conversion makes of `utf8` with no shortcut: its 16-bit text
// through the platform's conversion, as the text that the result holds.
// Text that needs no conversion is copied instead, and must come out as
// this.
std::string Converted(const std::string& utf8) {
    std::vector<char16_t> wide(utf8.size() + 1);
    KalConverter::Utf8ToWide(wide.data(), utf8.c_str());
    return platform::WideToActiveCodePage(wide.data()).c_str();
}

std::string Ansi(const std::string& utf8) {
    KalText ansi(KalConverter::Utf8ToAnsi(utf8.c_str()));
    return ansi ? std::string(ansi.get()) : "<null>";
}

// Every byte from 1 to 127, in order.
std::string AllAscii() {
    std::string ascii;
    for (int c = 1; c <= 127; ++c) ascii += static_cast<char>(c);
    return ascii;
}

// Texts that could be copied as they stand and texts that only look as if
// they could, in code pages that keep ASCII and in two that do not. The
// code pages follow one another in one process, so a decision kept from
// the one before would show.
TEST(Utf8ToAnsi, TextCopiedAsItStandsComesOutAsConverted) {
    const struct {
        const char* name;
        std::string utf8;
    } texts[] = {
        // ICU's code page 932 writes 0x1A, 0x1C and 0x7F otherwise.
        {"every ASCII byte, backslash and tilde too", AllAscii()},
        {"a control byte among letters", "ab\x1A" "cd"},
        {"a name", "Helvetica-Bold"},
        {"longer than a word, then kana",
         "abcdefghijklmnop\xE3\x81\x82"},
        {"precomposed letter", "caf\xC3\xA9"},
        {"letter and combining acute", "cafe\xCC\x81"},
        {"kana and combining voiced mark", "\xE3\x81\x8B\xE3\x82\x99"},
        {"mark first", "\xCC\x81" "a"},
        {"compatibility ideograph", "\xEF\xA8\x91"},
        {"conjoining jamo", "\xE1\x84\x80\xE1\x85\xA1"},
        {"beyond the BMP", "\xF0\x9F\x98\x80"},
        {"noncharacter", "\xEF\xBF\xBE"},
        {"stray continuation byte", "\xA9" "A"},
        {"overlong slash", "\xC0\xAF"},
        {"overlong three-byte form", "\xE0\x80\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"five-byte form", "\xF8\x88\x80\x80\x80"},
        {"cut short", "ab\xE3\x81"},
        {"continuation bits not checked", "\xC3\x29"},
        {"Shift-JIS bytes, not UTF-8", "\x82\xA0"},
    };
    const char* const codePages[] = {
        "C.UTF-8", "ja_JP.SJIS", "zh_CN.GB18030", "en_US.ISO-8859-1",
        "xx_XX.IBM037",  // EBCDIC: no ASCII byte stays as it is
        "xx_XX.UTF-7",  // "+" is written "+-"
    };
    for (const char* lang : codePages) {
        CodePageScope scope(lang);
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(lang) + ": " + t.name);
            EXPECT_EQ(Ansi(t.utf8), Converted(t.utf8));
        }
    }
    {
        // The last two would show nothing if ASCII stayed as it is there.
        CodePageScope scope("xx_XX.IBM037");
        if (scope.Applies()) {
            EXPECT_EQ(Ansi("A"), "\xC1");
        }
    }
}

// Each character after a letter, in UTF-8, where the most text may be
// copied: a mark that is composed, a character that the decoder reads
// otherwise, or one that the conversion writes otherwise would differ.
// Every character of the planes that hold marks, surrogates included, and
// a sample of the rest up to U+10FFFF.
TEST(Utf8ToAnsi, EveryCharacterComesOutAsConvertedInUtf8) {
    CodePageScope scope("C.UTF-8");
    int differing = 0;
    for (std::uint32_t c = 0x80; c <= 0x10FFFF && differing < 10;
         c += c < 0x20000 ? 1 : 0x101) {
        std::string utf8 = "a";
        if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
        KalText ansi(KalConverter::Utf8ToAnsi(utf8.c_str()));
        const std::string converted = Converted(utf8);
        if (converted != ansi.get()) {
            ++differing;
            ADD_FAILURE() << "U+" << std::hex << c;
        }
    }
}

// The code page is decided at the first conversion and kept: the locale
// variables are not read again for each text, until the decision is
// forgotten. (Windows takes the code page from the system once per
// process: there is no variable to change.)
#ifndef _WIN32
TEST(Utf8ToAnsi, CodePageIsDecidedOncePerRun) {
    CodePageScope scope("C.UTF-8");
    const std::string kana = "\xE3\x81\x82";
    EXPECT_EQ(Ansi(kana), kana);
    setenv("LANG", "ja_JP.SJIS", 1);  // the scope restores it
    EXPECT_EQ(Ansi(kana), kana);
    EXPECT_EQ(platform::ActiveCodePage(), "UTF-8");
    platform::ForgetActiveCodePage();
    EXPECT_EQ(Ansi(kana), "\x82\xA0");
    EXPECT_EQ(Ansi("Font"), "Font");
}
#endif

}  // namespace
