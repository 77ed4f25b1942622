// OpenLibrary, CloseLibrary and the report of a library error, against the
// test double of the library: the option lists the library receives and
// what the report prints.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "tests/support/fake_pdflib.h"
#include "tests/support/quillon_probe.h"
#include "tool/library_error_report.h"
#include "platform/module_path.h"

namespace {

// The separator between the executable's folder and its files, as it
// stands in a path and as an option list escapes it.
const std::string kSep(1, platform::PathSeparator());
const std::string kListSep = kSep == "\\" ? "\\\\" : kSep;

using fakepdf::CallsOf;
using fakepdf::state;
using Calls = std::vector<std::string>;
using Options = std::map<std::string, std::string>;

class LibraryConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakepdf::Reset();
        std::memset(lastKey, 0, sizeof lastKey);
    }
    void TearDown() override {
        EXPECT_EQ(currentLibrary, nullptr);
        EXPECT_EQ(state().liveObjects, 0);
    }
};

// Each list as the library reads it: values with their escapes resolved,
// and the braced values as written, from which nested lists are read.
std::vector<Options> ParsedOptionLists(std::vector<Options>* raws) {
    std::vector<Options> lists;
    for (const std::string& list : CallsOf("PDF_set_option")) {
        Options options;
        Options raw;
        EXPECT_TRUE(fakepdf::ParseOptionList(list, &options, &raw)) << list;
        lists.push_back(options);
        raws->push_back(raw);
    }
    return lists;
}

TEST_F(LibraryConfigTest, OptionsInOrder) {
    QuillonProbe quillon;
    quillon.SetModuleDirectory("/opt/quillon");
    quillon.OpenLibrary();
    EXPECT_EQ(currentLibrary != nullptr, true);
    EXPECT_EQ(
        CallsOf("PDF_set_option"),
        (Calls{"errorpolicy={return}",
               "SearchPath={/opt/quillon" + kListSep + "cmap}"}));
    quillon.CloseLibrary();

    state().calls.clear();
    quillon.SetFlags(Quillon::TRACE);
    quillon.OpenLibrary();
    EXPECT_EQ(CallsOf("PDF_set_option"),
              (Calls{"errorpolicy={return}",
                     "logging={filename={/opt/quillon" + kListSep +
                         "quillon.log}}",
                     "SearchPath={/opt/quillon" + kListSep + "cmap}"}));
}

// A directory with blanks, braces, backslashes and double-byte characters
// reaches the library as one unchanged path, in the log's file name too.
TEST_F(LibraryConfigTest, DirectoryStaysOnePath) {
    const std::string directory =
        "/srv/my tools {x}/\\\xE6\x97\xA5 a}b{ filename=y";
    QuillonProbe quillon;
    quillon.SetModuleDirectory(directory);
    quillon.SetFlags(Quillon::TRACE);
    quillon.OpenLibrary();
    std::vector<Options> raws;
    const std::vector<Options> lists = ParsedOptionLists(&raws);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0], (Options{{"errorpolicy", "return"}}));
    EXPECT_EQ(lists[2], (Options{{"SearchPath", directory + kSep + "cmap"}}));
    ASSERT_EQ(lists[1].size(), 1u);
    Options logging;
    ASSERT_TRUE(fakepdf::ParseOptionList(raws[1].at("logging"), &logging));
    EXPECT_EQ(logging, (Options{{"filename", directory + kSep + "quillon.log"}}));
}

TEST_F(LibraryConfigTest, UnknownDirectoryMeansWorkingDirectory) {
    QuillonProbe quillon;
    quillon.SetModuleDirectory("", false);
    quillon.SetFlags(Quillon::TRACE);
    quillon.OpenLibrary();
    EXPECT_EQ(CallsOf("PDF_set_option"),
              (Calls{"errorpolicy={return}", "logging={filename={quillon.log}}",
                     "SearchPath={cmap}"}));
}

// An executable in the root directory: its directory is known and empty
// once the separator is cut off; its files still lie in the root.
TEST_F(LibraryConfigTest, RootDirectoryStaysTheRoot) {
    QuillonProbe quillon;
    quillon.SetModuleDirectory("");
    quillon.OpenLibrary();
    EXPECT_EQ(CallsOf("PDF_set_option"),
              (Calls{"errorpolicy={return}",
                     "SearchPath={" + kListSep + "cmap}"}));
}

TEST_F(LibraryConfigTest, CloseReleasesOnceAndIsSafeAgain) {
    QuillonProbe quillon;
    quillon.CloseLibrary();  // nothing held yet
    EXPECT_TRUE(state().calls.empty());
    quillon.OpenLibrary();
    EXPECT_TRUE(quillon.HoldsLibrary());
    quillon.CloseLibrary();
    quillon.CloseLibrary();
    EXPECT_FALSE(quillon.HoldsLibrary());
    EXPECT_EQ(CallsOf("PDF_delete").size(), 1u);
    KalPDFlibObject root;
    EXPECT_THROW(root.Handle(), KalPDFlibException);
}

// An error while an option is set leaves OpenLibrary with the instance
// held: the report reads the library's record from it, and the
// destructor releases it.
TEST_F(LibraryConfigTest, ErrorWhileConfiguringIsReportedFromTheInstance) {
    QuillonProbe quillon;
    state().raise["PDF_set_option"] = {PDF_ValueError, 1201,
                                       "Unknown option 'errorpolicy'"};
    try {
        quillon.OpenLibrary();
        ADD_FAILURE() << "no exception";
    } catch (const KalPDFlibException& e) {
        EXPECT_TRUE(quillon.HoldsLibrary());
        ::testing::internal::CaptureStdout();
        PrintLibraryError(e);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "ERROR: (0x0009) \n[1201] PDF_set_option: Unknown option "
                  "'errorpolicy'\n");
    }
    const Calls queries = {"PDF_get_errmsg", "PDF_get_apiname",
                           "PDF_get_errnum"};
    EXPECT_EQ(Calls(state().calls.end() - 3, state().calls.end()), queries);
}

TEST_F(LibraryConfigTest, ReportShowsTheLastKey) {
    QuillonProbe quillon;
    quillon.OpenLibrary();
    std::strcpy(lastKey, "pages[2]/Contents%s[stream:12]");
    ::testing::internal::CaptureStdout();
    PrintLibraryError(KalPDFlibException(0x3001));
    PrintLibraryError(KalPDFlibException(-1));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ERROR: (0x3001) pages[2]/Contents%s[stream:12]\n[0] : \n"
              "ERROR: (0xffffffff) pages[2]/Contents%s[stream:12]\n[0] : \n");
    quillon.CloseLibrary();

    ::testing::internal::CaptureStdout();
    PrintLibraryError(KalPDFlibException(-1));
    PrintLibraryError(KalPDFlibException(0x3002));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ERROR: 0xffffffff\nERROR: 0x3002\n");
}

}  // namespace
