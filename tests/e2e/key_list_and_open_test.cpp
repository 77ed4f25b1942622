// Runs the built executable and compares standard output, standard error
// and exit status byte for byte for the outcomes of the key list and of a
// document that cannot be opened, under a UTF-8 and a code page 932 locale.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/locale_run.h"
#include "tests/support/run_process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::AfterHeader;
using testsupport::Header;
using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::RunInLocale;
using testsupport::RunProcess;

struct Locale {
    const char* lang;
    bool is932;
};
const Locale kLocales[] = {{"C.UTF-8", false}, {"ja_JP.SJIS", true}};

// The messages, as each system writes them.
std::string CannotOpenKeyFile(bool is932, const std::string& path) {
    return is932
               ? "PDF \x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x83"
                 "\x4c\x81\x5b\x83\x74\x83\x40\x83\x43\x83\x8b '" +
                     path + "' \x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1"
               : "PDF オブジェクトキーファイル '" + path + "' が開けません";
}
std::string CannotLoadKeys(bool is932) {
    return is932 ? "PDF \x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x83"
                   "\x4c\x81\x5b\x82\xf0\x83\x8d\x81\x5b\x83\x68\x82\xc5\x82"
                   "\xab\x82\xdc\x82\xb9\x82\xf1"
                 : "PDF オブジェクトキーをロードできません";
}
std::string KeysLoaded(bool is932, int count, const std::string& path) {
    return std::to_string(count) +
           (is932 ? " \x8c\xc2\x82\xcc PDF \x83\x49\x83\x75\x83\x57\x83\x46"
                    "\x83\x4e\x83\x67\x83\x4c\x81\x5b\x82\xf0 '" +
                        path +
                        "' \x82\xa9\x82\xe7\x83\x8d\x81\x5b\x83\x68\x82\xb5"
                        "\x82\xdc\x82\xb5\x82\xbd\n"
                  : " 個の PDF オブジェクトキーを '" + path +
                        "' からロードしました\n");
}

ProcessResult RunQuillon(const std::string& program,
                         const std::vector<std::string>& arguments,
                         const char* lang) {
    return RunInLocale(program, arguments, lang);
}

class BindingEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        directory =
            fs::path(::testing::TempDir()) /
            (std::string("binding_e2e_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string Write(const std::string& name, const std::string& content) {
        const std::string path = (directory / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // The one-page fixture encrypted (AES-256) with user password `user`;
    // empty when qpdf failed (a test asserts it is not).
    std::string LockedCopy(const std::string& user) {
        const std::string source =
            std::string(QUILLON_FIXTURE_DIR) + "/bind-one-page.pdf";
        const std::string locked = (directory / "locked.pdf").string();
        ProcessResult encrypt = RunProcess(
            QPDF_PROGRAM,
            {"--encrypt", user, "owner", "256", "--", source, locked});
        EXPECT_EQ(encrypt.status, 0) << encrypt.err;
        return encrypt.status == 0 ? locked : std::string();
    }

    fs::path directory;
};

TEST_F(BindingEndToEnd, KeyListFailuresEndTheRunBeforeTheLibrary) {
    const std::string empty = Write("empty.txt", "");
    const std::string comments = Write("comments.txt", "# one\r\n#two\n");
    const std::string missing = (directory / "missing.txt").string();
    for (const Locale& locale : kLocales) {
        const struct {
            std::string keyFile;
            std::string message;
        } cases[] = {
            {missing, CannotOpenKeyFile(locale.is932, missing)},
            {empty, CannotLoadKeys(locale.is932)},
            {comments, CannotLoadKeys(locale.is932)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(locale.lang) + " " + c.keyFile);
            ProcessResult r = RunQuillon(
                QUILLON_EXE, {"-k=" + c.keyFile, "doc.pdf"}, locale.lang);
            EXPECT_EQ(AfterHeader(r.out), "");
            EXPECT_EQ(r.out.rfind("Quillon v3.1.2 ", 0), 0u) << r.out;
            EXPECT_EQ(r.err, "ERROR: " + c.message + "\r\n");
            EXPECT_EQ(r.status, 255);
        }
    }
}

// Without -k the key list is looked for beside the executable.
TEST_F(BindingEndToEnd, DefaultKeyFileLiesBesideTheExecutable) {
    const fs::path copy = directory / "quillon";
    fs::copy_file(QUILLON_EXE, copy);
    const std::string expected = (directory / "pdf_key.txt").string();
    ProcessResult r = RunQuillon(copy.string(), {"doc.pdf"}, "C.UTF-8");
    EXPECT_EQ(AfterHeader(r.out), "");
    EXPECT_EQ(r.err, "ERROR: " + CannotOpenKeyFile(false, expected) + "\r\n");
    EXPECT_EQ(r.status, 255);
}

// -d reports the count and the path, the path's bytes as given (here a
// code page 932 name on the 932 system).
TEST_F(BindingEndToEnd, DebugReportsTheKeysLoaded) {
    for (const Locale& locale : kLocales) {
        SCOPED_TRACE(locale.lang);
        const std::string name =
            locale.is932 ? "\x93\xfa\x96\x7b.txt" : "日本.txt";
        const std::string keys =
            Write(name, "# keys\r\nType\r\n\r\nSubtype\r\n#\r\nFont");
        ProcessResult r = RunQuillon(
            QUILLON_EXE, {"-d", "-k=" + keys, "doc.pdf"}, locale.lang);
        const std::string line = KeysLoaded(locale.is932, 3, keys);
        EXPECT_EQ(AfterHeader(r.out).substr(0, line.size()), line);
        EXPECT_EQ(r.err, "");
    }
}

// -t asks the library for its log beside the executable, and the resource
// folder lies there too: a folder whose name holds a blank and braces stays
// one path for the library.
TEST_F(BindingEndToEnd, TraceLogLandsBesideTheExecutable) {
    const fs::path folder = directory / "my {tools} x=y";
    fs::create_directories(folder);
    fs::copy_file(QUILLON_EXE, folder / "quillon");
    std::ofstream(folder / "pdf_key.txt") << "Type\n";
    ProcessResult r = RunQuillon((folder / "quillon").string(),
                                 {"-t", "missing.pdf"}, "C.UTF-8");
    EXPECT_EQ(r.out.find("ERROR: (0x0008)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ERROR: (0x0009)"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(folder / "quillon.log")) << r.out;
    EXPECT_FALSE(fs::exists(directory / "my")) << "path split at the blank";
}

// A document that cannot be opened: the code 0x3001, an empty path, the
// library's own account; exit status 1 (0x3001 cut to 8 bits).
TEST_F(BindingEndToEnd, DocumentThatCannotBeOpened) {
    const std::string keys = Write("keys.txt", "Type\n");
    const std::string locked = LockedCopy("user pw");
    ASSERT_FALSE(locked.empty());
    const std::string notPdf = Write("notes.pdf", "just some text\n");

    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string file;
    } cases[] = {
        {"missing",
         {"-f=" + (directory / "none.pdf").string()},
         (directory / "none.pdf").string()},
        {"not a PDF", {"-f=" + notPdf}, notPdf},
        {"needs a password", {"-f=" + locked}, locked},
        {"wrong password", {"-f=" + locked, "-p=wrong {x}"}, locked},
    };
    const std::regex libraryLine(R"(\[-?\d+\] PDF_open_pdi_document: .+\n)");
    for (const Locale& locale : kLocales) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(locale.lang) + " " + c.name);
            std::vector<std::string> arguments = c.arguments;
            arguments.push_back("-k=" + keys);
            ProcessResult r = RunQuillon(QUILLON_EXE, arguments, locale.lang);
            const std::string report = AfterHeader(r.out);
            const std::string first = "ERROR: (0x3001) \n";
            ASSERT_EQ(report.substr(0, first.size()), first) << r.out;
            EXPECT_TRUE(
                std::regex_match(report.substr(first.size()), libraryLine))
                << report;
            EXPECT_EQ(report.find("wrong {x}"), std::string::npos);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.status, 1);
        }
    }
}

// The right password opens the document: the run goes past the open.
TEST_F(BindingEndToEnd, RightPasswordWithBlankOpens) {
    const std::string keys = Write("keys.txt", "Type\n");
    const std::string locked = LockedCopy("us{er} pw");
    ASSERT_FALSE(locked.empty());
    ProcessResult r = RunQuillon(
        QUILLON_EXE, {"-f=" + locked, "-p=us{er} pw", "-k=" + keys}, "C.UTF-8");
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The document's name is read in the active code page: a Japanese name
// opens on a code page 932 system (932 bytes) and on a UTF-8 system.
TEST_F(BindingEndToEnd, DocumentNameInTheActiveCodePageOpens) {
    const std::string keys = Write("keys.txt", "Type\n");
    const std::string source =
        std::string(QUILLON_FIXTURE_DIR) + "/bind-one-page.pdf";
    for (const Locale& locale : kLocales) {
        SCOPED_TRACE(locale.lang);
        const fs::path document =
            directory / (locale.is932 ? "\x93\xfa\x96\x7b.pdf" : "日本.pdf");
        fs::copy_file(source, document);
        ProcessResult r =
            RunQuillon(QUILLON_EXE, {"-f=" + document.string(), "-k=" + keys},
                       locale.lang);
        EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

// A name that does not read in the active code page is still tried by its
// bytes, so a missing one is reported as a missing file that the message
// names; a locale whose codeset is unknown reads names (and writes text) as
// UTF-8.
TEST_F(BindingEndToEnd, NamesThatDoNotReadInTheCodePage) {
    const std::string keys = Write("keys.txt", "Type\n");
    const std::string source =
        std::string(QUILLON_FIXTURE_DIR) + "/bind-one-page.pdf";
    ProcessResult r =
        RunQuillon(QUILLON_EXE,
                   {"-f=" + (directory / "caf\xe9.pdf").string(), "-k=" + keys},
                   "C.UTF-8");
    const std::string report = AfterHeader(r.out);
    EXPECT_EQ(report.rfind("ERROR: (0x3001) \n[1101] PDF_open_pdi_document: "
                           "Cannot open '" +
                               directory.string() + "/caf\\xe9.pdf': ",
                           0),
              0u)
        << r.out;
    EXPECT_EQ(r.status, 1);

    const fs::path document = directory / "日本.pdf";
    fs::copy_file(source, document);
    r = RunQuillon(QUILLON_EXE, {"-f=" + document.string(), "-k=" + keys},
                   "xx_YY.no-such-codeset");
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0);
}

}  // namespace
