// The UTF-8 check that tells a stream's data for text: bytes come from the
// decoder in pieces of any size, and the answer must not depend on where
// the pieces end, nor on where a run of ASCII that is skipped a word at a
// time begins or ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pdflib/stream_data.h"

namespace pdflibtest {
namespace {

bool WellFormedInPieces(const std::string& data,
                        const std::vector<std::size_t>& cuts) {
    pdflib::Utf8Check check;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        check.Feed(reinterpret_cast<const unsigned char*>(data.data()) + from,
                   cut - from);
        from = cut;
    }
    check.Feed(reinterpret_cast<const unsigned char*>(data.data()) + from,
               data.size() - from);
    return check.WellFormed();
}

bool WellFormedByteByByte(const std::string& data) {
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < data.size(); ++i) cuts.push_back(i);
    return WellFormedInPieces(data, cuts);
}

// Each case is put after ASCII runs of every length around a word, so that
// its first byte falls at each place of an eight-byte word, and fed whole,
// byte by byte and cut in two everywhere.
TEST(Utf8Check, AnswerHoldsWherePiecesAndWordsEnd) {
    const struct {
        const char* bytes;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"plain ASCII, longer than one word of eight", true},
        {"\xC3\xA9", true},                  // é
        {"\xE3\x83\x91", true},              // パ
        {"\xF0\x9F\x98\x80", true},          // U+1F600
        {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF
        {"\xEF\xBB\xBF", true},              // a byte order mark
        {"\xC3", false},                     // cut short at the end
        {"\xE3\x83", false},
        {"\x80", false},                     // a continuation byte alone
        {"\xC0\xAF", false},                 // overlong
        {"\xE0\x80\xAF", false},             // overlong
        {"\xF0\x80\x80\xAF", false},         // overlong
        {"\xED\xA0\x80", false},             // a surrogate
        {"\xF4\x90\x80\x80", false},         // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"\xC3(", false},                    // ASCII where a continuation is due
        {"\xE3\x83(aaaaaaaaaaaaaaa", false},  // and a word of ASCII after it
        {"\xC3" "aaaaaaaa" "\xA9", false},  // a word of ASCII, then one due
    };
    for (const auto& c : cases) {
        for (std::size_t before = 0; before <= 17; ++before) {
            for (std::size_t after : {0, 3, 8, 16}) {
                const std::string data = std::string(before, 'a') + c.bytes +
                                         std::string(after, 'b');
                SCOPED_TRACE(testing::Message()
                             << "case " << testing::PrintToString(c.bytes)
                             << " after " << before << " bytes, "
                             << after << " after it");
                EXPECT_EQ(WellFormedInPieces(data, {}), c.wellFormed);
                EXPECT_EQ(WellFormedByteByByte(data), c.wellFormed);
                for (std::size_t cut = 1; cut < data.size(); ++cut) {
                    EXPECT_EQ(WellFormedInPieces(data, {cut}), c.wellFormed)
                        << "cut at " << cut;
                }
            }
        }
    }
}

// Random mixtures of ASCII runs and sequences, well-formed or not, in
// random pieces: the same answer as one byte at a time.
TEST(Utf8Check, RandomPiecesAgreeWithOneByteAtATime) {
    const std::vector<std::string> parts = {
        std::string(1, 'x'), std::string(7, 'y'), std::string(8, 'z'),
        std::string(23, ' '), "\xC3\xA9", "\xE3\x83\x91", "\xF0\x9F\x98\x80",
        "\xC3", "\x80", "\xED\xA0\x80", "\xFE"};
    std::mt19937 random(25);
    int wellFormed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string data;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            // Mostly well-formed parts, so that both answers come up.
            std::size_t pick = random() % parts.size();
            if (pick >= 7 && random() % 4 != 0) pick = random() % 7;
            data += parts[pick];
        }
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < data.size();) {
            at += 1 + random() % 11;
            if (at < data.size()) cuts.push_back(at);
        }
        const bool expected = WellFormedByteByByte(data);
        wellFormed += expected;
        EXPECT_EQ(WellFormedInPieces(data, cuts), expected)
            << testing::PrintToString(data);
    }
    EXPECT_GT(wellFormed, 300);
    EXPECT_LT(wellFormed, 2700);
}

}  // namespace
}  // namespace pdflibtest
