// A stream measured without handing out its data: its length as the data
// query gives it, cut at the stream limit, text or not; read once, however
// often it is asked for.
#include <gtest/gtest.h>

#include <string>

#include "pdflib/library.h"
#include "test_documents.h"

namespace pdflibtest {
namespace {

int Info(PDF* p, int doc, const std::string& path, int& length) {
    return PDF_pcos_get_stream_info(p, doc, &length, "", "%s", path.c_str());
}

TEST(StreamInfo, LengthCutAndTextAgreeWithTheData) {
    const struct {
        const char* name;
        std::string content;
        int length;
        int flags;
    } cases[] = {
        {"past the limit", std::string(1000, 'a'), 100,
         PDF_STREAM_CUT | PDF_STREAM_TEXT},
        {"at the limit", std::string(100, 'a'), 100, PDF_STREAM_TEXT},
        {"binary", std::string(20, '\xFF'), 20, 0},
        {"binary past the limit", std::string(300, '\xFE'), 100,
         PDF_STREAM_CUT},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string id = std::string("info-") + c.name;
        for (char& ch : id) {
            if (ch == ' ') ch = '-';
        }
        const std::string file = ScratchPath(id);
        MakeDocument(file + ".pdf", c.content);
        Library lib;
        pdflib::SetStreamLimit(lib, 100);
        const std::string log = file + ".log";
        std::remove(log.c_str());
        PDF_set_option(lib, ("logging={filename=" + log + "}").c_str());
        const int doc = lib.Open(file + ".pdf");
        for (int round = 0; round < 3; ++round) {
            int length = -1;
            EXPECT_EQ(Info(lib, doc, "pages[0]/Contents", length), c.flags);
            EXPECT_EQ(length, c.length);
        }
        EXPECT_EQ(lib.Stream(doc, "pages[0]/Contents").size(),
                  static_cast<std::size_t>(c.length));
        PDF_set_option(lib, "logging={disable}");
        // Three questions, one read: the cut is warned of once by the
        // measuring read (and once more by the data query, which reads
        // the data itself).
        const std::string text = ReadFile(log);
        std::size_t warnings = 0;
        for (std::size_t at = text.find("cut at the limit");
             at != std::string::npos;
             at = text.find("cut at the limit", at + 1)) {
            ++warnings;
        }
        EXPECT_EQ(warnings, (c.flags & PDF_STREAM_CUT) != 0 ? 2u : 0u) << text;
    }
}

TEST(StreamInfo, WhatIsNoStreamRaisesAsTheDataQueryDoes) {
    const std::string file = ScratchPath("info-errors.pdf");
    MakeDocument(file, "q Q");
    Library lib;
    const int doc = lib.Open(file);
    const struct {
        const char* path;
        const char* optlist;
        int number;
    } cases[] = {
        {"pages[0]", "", PDF_E_WRONG_TYPE},
        {"pages[0]/Nothing", "", PDF_E_PATH_NOTHING},
        {"pages[9]/Contents", "", PDF_E_PATH_RANGE},
        {"pages[0]/Contents", "colour=red", PDF_E_STREAM_OPTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int length = -1;
        EXPECT_THROW(PDF_pcos_get_stream_info(lib, doc, &length, c.optlist,
                                              "%s", c.path),
                     LibraryError);
        EXPECT_EQ(PDF_get_errnum(lib), c.number);
        EXPECT_EQ(length, 0);
    }
}

}  // namespace
}  // namespace pdflibtest
