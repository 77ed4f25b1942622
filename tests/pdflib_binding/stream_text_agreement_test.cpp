// A stream past the text limit is judged by the binding's own UTF-8 check
// instead of the library's conversion. Here both judge the same bytes,
// against the real library: whether a text comes out must never depend on
// which of the two answered.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "foundation/kal_allocator.h"
#include "foundation/kal_converter.h"
#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_pdi.h"
#include "tests/support/pdf_text.h"

namespace {

class StreamTextAgreement : public ::testing::Test {
protected:
    void SetUp() override {
        library = std::make_unique<KalPDFlib>();
        // As the report runs it: bytes that are not UTF-8 give no text
        // instead of an error.
        library->SetOption("errorpolicy", "return");
    }
    void TearDown() override { library.reset(); }

    // Whether a text comes out, by the library's conversion (no limit) and
    // by the binding's check (limit 0); they must agree.
    bool HasText(const std::string& bytes) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        const int count = static_cast<int>(bytes.size());
        KalText converted(PcosStreamToAnsi(data, count));
        KalText judged(PcosStreamToAnsi(data, count, 0));
        EXPECT_EQ(converted != nullptr, judged != nullptr)
            << "library and check disagree on " << Hex(bytes);
        if (judged) {
            EXPECT_EQ(judged.get()[0], '\0');
        }
        EXPECT_EQ(judged != nullptr, PcosStreamHasText(data, count));
        return converted != nullptr;
    }

    static std::string Hex(const std::string& bytes) {
        static const char kDigits[] = "0123456789ABCDEF";
        std::string out;
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out += kDigits[b >> 4];
            out += kDigits[b & 0x0F];
            out += ' ';
        }
        return out;
    }

    std::unique_ptr<KalPDFlib> library;
};

TEST_F(StreamTextAgreement, TableOfSequences) {
    using std::string;
    const struct {
        const char* name;
        string bytes;
        bool text;
    } cases[] = {
        {"ascii", "BT /F1 12 Tf ET", true},
        {"zero bytes", string(5, '\0'), true},
        {"text after a zero byte", string("a\0b", 3), true},
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE3\x81\x82", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"lowest two-byte", "\xC2\x80", true},
        {"lowest three-byte", "\xE0\xA0\x80", true},
        {"lowest four-byte", "\xF0\x90\x80\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"first after surrogates", "\xEE\x80\x80", true},
        {"literal replacement character", "\xEF\xBF\xBD", true},
        {"noncharacter U+FFFE", "\xEF\xBF\xBE", true},
        {"byte order mark and text", "\xEF\xBB\xBFok", true},
        {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF", true},
        {"byte order mark alone", "\xEF\xBB\xBF", false},
        {"mark, then a stray byte", "\xEF\xBB\xBF\x80", false},
        {"stray continuation", "a\x80", false},
        {"overlong C0", "\xC0\x80", false},
        {"overlong C1", "\xC1\xBF", false},
        {"overlong three-byte", "\xE0\x9F\xBF", false},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
        {"high surrogate", "\xED\xA0\x80", false},
        {"low surrogate", "\xED\xBF\xBF", false},
        {"surrogate pair as two sequences", "\xED\xA0\xBD\xED\xB8\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false},
        {"six-byte form", "\xFC\x84\x80\x80\x80\x80", false},
        {"bytes FE FF", "\xFE\xFF", false},
        {"cut at the end", "ab\xE3\x81", false},
        {"cut by a zero byte", string("\xE3\x81\0", 3), false},
        {"cut by ascii", "\xE3\x81x", false},
        {"four-byte lead with a bad third byte", "\xF0\x9F\x41\x80", false},
        {"latin-1 text", "caf\xE9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasText(c.bytes), c.text);
        // The same sequence behind ASCII runs of every length around the
        // check's eight-byte steps: inside a text a byte order mark is a
        // character like any other.
        const bool inside = c.text || c.name == string("byte order mark alone");
        for (std::size_t ascii = 1; ascii <= 17; ++ascii) {
            SCOPED_TRACE(ascii);
            EXPECT_EQ(HasText(string(ascii, 'x') + c.bytes + "0123456789"),
                      inside);
        }
    }
}

// Random sequences made of well-formed characters at the borders of every
// range, some of them cut short or with one byte replaced by a byte that
// decides well-formedness, and single such bytes.
TEST_F(StreamTextAgreement, RandomSequences) {
    const unsigned char borderBytes[] = {
        0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBB, 0xBF,
        0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0,
        0xF1, 0xF3, 0xF4, 0xF5, 0xF8, 0xFC, 0xFE, 0xFF};
    const char* const characters[] = {"A",
                                      "\x7F",
                                      "\xC2\x80",
                                      "\xDF\xBF",
                                      "\xE0\xA0\x80",
                                      "\xED\x9F\xBF",
                                      "\xEE\x80\x80",
                                      "\xEF\xBB\xBF",
                                      "\xEF\xBF\xBF",
                                      "\xF0\x90\x80\x80",
                                      "\xF4\x8F\xBF\xBF"};
    std::mt19937 random(20261215);
    auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    int withText = 0;
    const int rounds = 20000;
    for (int round = 0; round < rounds; ++round) {
        std::string bytes;
        const std::size_t pieces = 1 + below(4);
        for (std::size_t i = 0; i < pieces; ++i) {
            const std::size_t kind = below(10);
            if (kind < 2) {
                bytes +=
                    static_cast<char>(borderBytes[below(sizeof borderBytes)]);
                continue;
            }
            std::string piece = characters[below(std::size(characters))];
            if (kind == 2) piece.pop_back();  // cut short
            if (kind == 3) {
                piece[below(piece.size())] =
                    static_cast<char>(borderBytes[below(sizeof borderBytes)]);
            }
            bytes += piece;
        }
        if (HasText(bytes)) ++withText;
        if (HasFailure()) break;
    }
    // Both outcomes were tried, many times.
    EXPECT_GT(withText, rounds / 10);
    EXPECT_LT(withText, rounds - rounds / 10);
}

TEST(WellFormedUtf8, CountedBytesOnly) {
    // The check reads exactly `count` bytes: no terminator needed, a cut
    // sequence at the end is caught even when more bytes follow in memory.
    const char bytes[] = "ok\xE3\x81\x82";
    EXPECT_TRUE(KalConverter::IsWellFormedUtf8(bytes, 5));
    EXPECT_FALSE(KalConverter::IsWellFormedUtf8(bytes, 4));
    EXPECT_TRUE(KalConverter::IsWellFormedUtf8(bytes, 0));
    EXPECT_TRUE(KalConverter::IsWellFormedUtf8(nullptr, 0));
}

}  // namespace

// The library judges a stream's text while it reads the data, piece by
// piece, without holding it: its answer must agree with the binding's
// check of the whole data, also where a character straddles two pieces
// (streams of some hundred kilobytes, shifted by a few bytes).
TEST_F(StreamTextAgreement, LibraryJudgesStreamsAsTheBindingDoes) {
    using std::string;
    const struct {
        const char* name;
        string unit;
    } cases[] = {
        {"two bytes", "\xC3\xA9"},
        {"three bytes", "\xE3\x81\x82"},
        {"four bytes", "\xF0\x9F\x98\x80"},
        {"zero bytes", string(3, '\0')},
        {"byte order mark", "\xEF\xBB\xBF"},
        {"latin-1", "caf\xE9"},
        {"cut at the end", "ab\xE3\x81"},
        {"surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
    };
    const string pdfPath = "library-judges-stream.pdf";
    PDF* p = library->GetHandle();
    for (const auto& c : cases) {
        for (const std::size_t repeat : {1, 90001}) {
            for (std::size_t shift = 0; shift < 4; ++shift) {
                SCOPED_TRACE(string(c.name) + " x" + std::to_string(repeat) +
                             " +" + std::to_string(shift));
                string data(shift, 'x');
                for (std::size_t i = 0; i < repeat; ++i) data += c.unit;
                testsupport::WriteWholeFile(
                    pdfPath,
                    testsupport::PdfFromObjects(
                        {"<< /Type /Catalog /Pages 2 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
                         "<< /Length " + std::to_string(data.size()) +
                             " >>\nstream\n" + data + "\nendstream"}));
                const int doc =
                    PDF_open_pdi_document(p, pdfPath.c_str(), 0, "");
                ASSERT_GE(doc, 0) << PDF_get_errmsg(p);
                int length = -1;
                const int flags = PDF_pcos_get_stream_info(
                    p, doc, &length, "", "%s", "pages[0]/Contents");
                PDF_close_pdi_document(p, doc);
                ASSERT_GE(flags, 0) << PDF_get_errmsg(p);
                EXPECT_EQ(length, static_cast<int>(data.size()));
                EXPECT_EQ(flags & PDF_STREAM_CUT, 0);
                EXPECT_EQ(
                    (flags & PDF_STREAM_TEXT) != 0,
                    PcosStreamHasText(
                        reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())));
            }
        }
    }
}
