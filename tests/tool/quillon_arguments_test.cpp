/*
 * Drives Quillon's argument parsing through its own constructor and ParseArguments, with a program
 * name put first as argv[0], and reads back the document name, password, key file, display flags
 * and dump limit. The cases pin these rules: switches start with '-' or '/', and a value switch
 * takes what follows '=' or the empty value when '=' is absent. A later argument overrides an
 * earlier one, and only a case-insensitive ".pdf" ending makes a bare argument the document name.
 * Numeric values wrap to 16 bits. Values longer than 255 bytes are refused whole under both a
 * UTF-8 and a Shift JIS code page.
 */
#include <gtest/gtest.h>

#include "platform/module_path.h"

#include <string>
#include <vector>

#include "tests/support/code_page_scope.h"
#include "tool/quillon.h"

namespace {

struct Parsed {
    std::uint16_t flags;
    std::string pdfName;
    std::string password;
    std::string keyFile;
    std::uint16_t dumpLimit;
};

// Takes the vector by value so that "quillon" can be put first as argv[0]; the strings in Parsed
// are built before app goes out of scope.
Parsed Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "quillon");
    Quillon app(static_cast<std::int32_t>(arguments.size()), arguments.data());
    app.ParseArguments();
    return {app.DisplayFlags(), app.PdfName(), app.PdfPassword(), app.KeyFile(),
            app.DumpLimit()};
}

TEST(QuillonArguments, DocumentNames) {
    struct Case {
        std::vector<const char*> arguments;
        std::string expected;
    };
    const Case cases[] = {
        {{"REPORT.PDF"}, "REPORT.PDF"},
        {{"a.Pdf"}, "a.Pdf"},
        {{"a.pdf.bak"}, ""},
        {{"report"}, ""},
        {{".pdf"}, ".pdf"},
        {{"a.pdfx"}, ""},
        {{"-f=notes.txt"}, "notes.txt"},
        {{"/f=notes.txt"}, "notes.txt"},
        {{"a.pdf", "b.pdf"}, "b.pdf"},
        {{"a.pdf", "-f="}, ""},
        {{"a.pdf", "-f"}, ""},  // a value switch alone takes the empty value
        {{"/docs/a.pdf"}, "/docs/a.pdf"},  // third character is not '='
        {{"-dd.pdf"}, "-dd.pdf"},
        {{"-"}, ""},
        {{"/"}, ""},
        {{""}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.arguments).pdfName, c.expected) << c.arguments.back();
    }
}

// With no other argument, argv[0] itself is taken as the document name when it ends in .pdf.
TEST(QuillonArguments, ProgramNameEndingInPdfNamesTheDocument) {
    const char* argv[] = {"tool.pdf"};
    Quillon app(1, argv);
    app.ParseArguments();
    EXPECT_STREQ(app.PdfName(), "tool.pdf");
}

// -m reads a hexadecimal value, skips a leading space and keeps the low 16 bits, so 12345 gives
// 0x2345 and -1 gives 0xffff. It replaces flags set before it: -t then -m=4 gives 0x0004, while
// -m=4 then -t gives 0x0006, so TRACE is 0x0002. -m with no value or with "zz" yields 0. An
// unknown or upper-case switch sets SHOW_USAGE, and "-dd" sets nothing.
TEST(QuillonArguments, DisplayFlags) {
    struct Case {
        std::vector<const char*> arguments;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{"-t"}, Quillon::TRACE},
        {{"/t"}, Quillon::TRACE},
        {{"-d=yes"}, Quillon::DEBUG},
        {{"-e", "-d"}, Quillon::REPORT_EMPTY | Quillon::DEBUG},
        {{"-dd"}, 0},
        {{"-?"}, Quillon::SHOW_USAGE},
        {{"-x"}, Quillon::SHOW_USAGE},
        {{"-T"}, Quillon::SHOW_USAGE},
        {{"-t", "-m=4"}, 0x0004},
        {{"-m=4", "-t"}, 0x0006},
        {{"-m=0x8020"}, 0x8020},
        {{"-m=12345"}, 0x2345},
        {{"-m=-1"}, 0xffff},
        {{"-m= 1f"}, 0x001f},
        {{"-m=zz"}, 0},
        {{"-t", "-m"}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.arguments).flags, c.expected) << c.arguments.back();
    }
}

// The limit defaults to 32. Values are decimal: a leading space is skipped and trailing junk
// ignored. They wrap to 16 bits, so 70000 is 65536 + 4464 and -1 is 65535, and a number too large
// to read saturates at 65535.
TEST(QuillonArguments, DumpLimit) {
    struct Case {
        const char* argument;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {"-s=0", 0},
        {"-s=abc", 0},
        {"-s=-1", 65535},
        {"-s=70000", 4464},
        {"-s= 12xyz", 12},
        {"-s", 0},
        {"-s=99999999999999999999999", 65535},  // saturates, no overflow
    };
    EXPECT_EQ(Parse({}).dumpLimit, 32);
    for (const auto& c : cases) {
        EXPECT_EQ(Parse({c.argument}).dumpLimit, c.expected) << c.argument;
    }
}

// A value of up to 255 bytes lands in its field byte for byte, a
// multi-byte last character included, on both kinds of system; a longer one
// is never cut: the field keeps what it held before (the run is refused).
TEST(QuillonArguments, ValuesFitWholeOrAreNotTaken) {
    const struct {
        const char* lang;
        std::string character;  // テ
    } systems[] = {{"C.UTF-8", "\xe3\x83\x86"}, {"ja_JP.SJIS", "\x83\x65"}};
    for (const auto& system : systems) {
        SCOPED_TRACE(system.lang);
        CODE_PAGE_OR_NEXT(codePage, system.lang);
        // exact is 255 bytes ending in one whole multi-byte character; over puts one more byte in
        // front, making 256.
        const std::string exact =
            std::string(255 - system.character.size(), 'v') + system.character;
        const std::string over = "w" + exact;
        // 251 bytes of 'n' plus ".pdf" make a 255-byte bare name; overName is 256 bytes.
        const std::string exactName = std::string(251, 'n') + ".pdf";
        const std::string overName = "n" + exactName;

        Parsed parsed = Parse({("-f=" + exact).c_str(), ("-p=" + exact).c_str(),
                               ("-k=" + exact).c_str()});
        EXPECT_EQ(parsed.pdfName, exact);
        EXPECT_EQ(parsed.password, exact);
        EXPECT_EQ(parsed.keyFile, exact);
        EXPECT_EQ(Parse({exactName.c_str()}).pdfName, exactName);

        // The over-long values come after valid ones, so the valid ones must survive; "/p=" checks
        // the slash form too.
        parsed = Parse({"-f=a.pdf", "-p=pw", "-k=keys.txt",
                        ("-f=" + over).c_str(), ("/p=" + over).c_str(),
                        ("-k=" + over).c_str(), overName.c_str()});
        EXPECT_EQ(parsed.pdfName, "a.pdf");
        EXPECT_EQ(parsed.password, "pw");
        EXPECT_EQ(parsed.keyFile, "keys.txt");
    }
}

TEST(QuillonArguments, DefaultKeyFileLiesBesideTheExecutable) {
    Parsed parsed = Parse({});
    const std::string suffix =
        std::string(1, platform::PathSeparator()) + "pdf_key.txt";
    // The key file must be more than the separator and file name alone: an absolute path ending in
    // pdf_key.txt.
    ASSERT_GT(parsed.keyFile.size(), suffix.size());
    EXPECT_EQ(parsed.keyFile.substr(parsed.keyFile.size() - suffix.size()),
              suffix);
#ifdef _WIN32
    EXPECT_EQ(parsed.keyFile.substr(1, 2), ":\\");  // a drive's root
#else
    EXPECT_EQ(parsed.keyFile[0], '/');
#endif
}

}  // namespace
