// The log: control bytes written as \xNN whatever their source, each line
// marked with the process id, and lines that could not be written told
// when the log is closed.
#include <gtest/gtest.h>

#include <string>

#include "pdflib/log.h"
#include "test_documents.h"

namespace pdflibtest {
namespace {

TEST(Log, LinesShowControlBytesAsHex) {
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"plain text", "[42] plain text\n"},
        {"\x1b"
         "c reset",
         "[42] \\x1bc reset\n"},
        {"\x1b]0;title\x07", "[42] \\x1b]0;title\\x07\n"},
        {"two\nlines\r", "[42] two\\x0alines\\x0d\n"},
        {std::string("nul\0tab\tdel\x7f", 12),
         "[42] nul\\x00tab\\x09del\\x7f\n"},
        // Bytes of UTF-8 text, and a backslash, stay as they are.
        {"caf\xC3\xA9 \\x1b", "[42] caf\xC3\xA9 \\x1b\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pdflib::Log::FormatLine(42, c.text), c.line);
    }
}

TEST(Log, LostLinesAreToldWhenTheLogIsClosed) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no full device to lose the lines in";
#endif
    Library lib;
    PDF_set_option(lib, "logging={filename=/dev/full}");
    PDF_set_option(lib, "SearchPath={/one}");
    try {
        PDF_set_option(lib, "logging={disable}");
        ADD_FAILURE() << "the loss went untold";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.type, PDF_IOError);
        EXPECT_EQ(PDF_get_errnum(lib), PDF_E_LOG_WRITE);
        EXPECT_STREQ(e.what(),
                     "Lines of the log file '/dev/full' could not be "
                     "written: No space left on device");
    }
    // Told once: the log is closed.
    EXPECT_NO_THROW(PDF_set_option(lib, "logging={disable}"));

    // A log that took every line closes without a word.
    const std::string path = ScratchPath("whole.log");
    std::remove(path.c_str());
    PDF_set_option(lib, ("logging={filename=" + path + "}").c_str());
    EXPECT_NO_THROW(PDF_set_option(lib, "logging={disable}"));
}

}  // namespace
}  // namespace pdflibtest
