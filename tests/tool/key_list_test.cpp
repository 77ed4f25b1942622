// LoadKeys: which keys a key file gives, and how it fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/kal_exception.h"
#include "tests/support/code_page_scope.h"
#include "tests/support/quillon_probe.h"
#include "tool/messages.h"

namespace {

using Keys = std::vector<std::string>;

// Each test gets its own temporary key file, named after the test, so tests never share a file.
// TearDown removes the file even when the test fails.
class KeyListTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = ::testing::TempDir() + "binding_keys_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               ".txt";
    }
    void TearDown() override { std::remove(path.c_str()); }

    // Binary mode keeps CR LF, lone CR and NUL bytes exactly as the cases write them.
    void Write(const std::string& content) {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    // Load expects success: a list must be held afterwards, and its keys are returned in file
    // order.
    Keys Load(const std::string& content) {
        Write(content);
        QuillonProbe quillon;
        quillon.SetKeyFile(path);
        quillon.LoadKeys();
        EXPECT_TRUE(quillon.HoldsKeyList());
        return quillon.Keys();
    }
    // The message of the KalException that loading throws, with its code.
    std::string Failure(const std::string& content, std::int32_t* detail) {
        Write(content);
        QuillonProbe quillon;
        quillon.SetKeyFile(path);
        try {
            quillon.LoadKeys();
        } catch (const KalException& e) {
            // Every load failure carries code -1 and leaves no list held. The null check keeps a
            // message-less exception from being turned into a string through a null pointer.
            EXPECT_EQ(e.Code(), -1);
            EXPECT_FALSE(quillon.HoldsKeyList());
            if (detail != nullptr) *detail = e.Detail();
            return e.Message() != nullptr ? e.Message() : "(null)";
        }
        // Reached only when LoadKeys returned normally. An exception of any other type leaves the
        // try block and fails the test itself.
        ADD_FAILURE() << "no KalException";
        return "";
    }

    std::string path;
};

// A line ends at LF, and a CR also ends the key, dropping the rest of the line: "Type\rjunk" gives
// "Type". Only a '#' in the first byte marks a comment, keys are neither trimmed nor deduplicated,
// and empty lines are skipped. A NUL ends a key, so "Ty\0pe" gives "Ty".
TEST_F(KeyListTest, LinesBecomeKeys) {
    // Keys are read in pieces of at most 2047 bytes: 3000 bytes give 2047 and 953. A 2047-byte
    // piece makes "#tail" start the next piece, which then counts as a comment.
    const std::string piece(2047, 'a');
    const struct {
        const char* name;
        std::string content;
        Keys keys;
    } cases[] = {
        {"comment then keys", "# keys\nType\nSubtype\n", {"Type", "Subtype"}},
        {"comments anywhere",
         "#a\nType\n# b\n#\nSubtype\n#c",
         {"Type", "Subtype"}},
        {"CR LF", "Type\r\nSubtype\r\n", {"Type", "Subtype"}},
        {"no final line end", "Type\nSubtype", {"Type", "Subtype"}},
        {"lone CR cuts the line", "Type\rjunk\nSubtype\n", {"Type", "Subtype"}},
        {"blank then # is a key", " #x\n", {" #x"}},
        {"no trimming", "Resources/Font \n", {"Resources/Font "}},
        {"duplicates stay", "Type\nType\n", {"Type", "Type"}},
        {"empty lines are skipped", "\n\nType\n\r\n", {"Type"}},
        {"only empty lines load nothing", "\n\n", {}},
        {"a long line comes in pieces",
         std::string(3000, 'k') + "\n",
         {std::string(2047, 'k'), std::string(953, 'k')}},
        {"a piece that starts with # is a comment",
         piece + "#tail\nType\n",
         {piece, "Type"}},
        {"binary bytes",
         std::string("Ty\0pe\n\xFF\xFE\x01\n", 10),
         {"Ty", "\xFF\xFE\x01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.content), c.keys);
    }
}

// A file with no key line fails with detail -1, whether it is empty, holds only comments, or ends
// in a comment without a line end.
TEST_F(KeyListTest, NoKeyLineFails) {
    CODE_PAGE_OR_SKIP(scope, "C.UTF-8");
    for (const std::string content : {"", "#a\n#b\n", "#only"}) {
        std::int32_t detail = 0;
        EXPECT_EQ(Failure(content, &detail),
                  "PDF オブジェクトキーをロードできません");
        EXPECT_EQ(detail, -1);
    }
}

// A missing file fails with detail 0, which tells it apart from the -1 of a file with no keys. The
// path is copied into the message unchanged, between code page text.
TEST_F(KeyListTest, MissingFileNamesThePathInTheActiveCodePage) {
    QuillonProbe quillon;
    const std::string missing = path + ".missing";
    quillon.SetKeyFile(missing);
    for (const char* lang : {"C.UTF-8", "ja_JP.SJIS"}) {
        CODE_PAGE_OR_NEXT(scope, lang);
        // Prepare follows each switch of code page so that the messages match the page now active.
        messages::Prepare();
        try {
            quillon.LoadKeys();
            ADD_FAILURE() << "no KalException";
        } catch (const KalException& e) {
            EXPECT_EQ(e.Code(), -1);
            EXPECT_EQ(e.Detail(), 0);
            // Locale names starting with 'C' expect UTF-8, and the other locale expects the code
            // page 932 bytes.
            const std::string expected =
                std::string(lang)[0] == 'C'
                    ? "PDF オブジェクトキーファイル '" + missing +
                          "' が開けません"
                    : "PDF \x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67"
                      "\x83\x4c\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B '" +
                          missing +
                          "' \x82\xAA\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
            EXPECT_EQ(std::string(e.Message()), expected);
        }
    }
    // This runs after the scopes have ended, so later tests get messages for the code page they
    // run in.
    messages::Prepare();
}

// With the DEBUG flag, loading prints the number of keys on stdout; the comment line is not
// counted, so three keys are reported.
TEST_F(KeyListTest, DebugPrintsTheCount) {
    CODE_PAGE_OR_SKIP(scope, "C.UTF-8");
    messages::Prepare();
    Write("#c\nType\nSubtype\nFont\n");
    QuillonProbe quillon;
    quillon.SetKeyFile(path);
    quillon.SetFlags(Quillon::DEBUG);
    ::testing::internal::CaptureStdout();
    quillon.LoadKeys();
    EXPECT_EQ(
        ::testing::internal::GetCapturedStdout(),
        "3 個の PDF オブジェクトキーを '" + path + "' からロードしました\n");
}

// The count is 16 bits: 65,535 keys load, one more is refused by name of
// the limit instead of wrapping round; empty lines do not count.
TEST_F(KeyListTest, SixteenBitLimit) {
    // 65,535 keys followed by 70,000 empty lines still load, and the last key is "k65534" because
    // numbering starts at 0. One more non-empty line makes the load fail.
    CODE_PAGE_OR_SKIP(scope, "C.UTF-8");
    messages::Prepare();
    std::string content;
    for (int i = 0; i < 65535; ++i) content += "k" + std::to_string(i) + "\n";
    content += std::string(70000, '\n');
    const Keys keys = Load(content);
    ASSERT_EQ(keys.size(), 65535u);
    EXPECT_EQ(keys.back(), "k65534");

    EXPECT_EQ(Failure(content + "one more\n", nullptr),
              "PDF オブジェクトキーファイル '" + path +
                  "' のキーが 65535 個の上限を超えています");
}

// Loading again replaces the list; closing releases it (the sanitizers
// watch for leaks).
TEST_F(KeyListTest, ReloadAndRelease) {
    Write("Type\n");
    QuillonProbe quillon;
    quillon.SetKeyFile(path);
    quillon.LoadKeys();
    // The file is rewritten before the second load, which must replace the list and not append to
    // it. A second CloseLibrary with nothing held must not fail.
    Write("A\nB\n");
    quillon.LoadKeys();
    EXPECT_EQ(quillon.Keys(), (Keys{"A", "B"}));
    quillon.CloseLibrary();
    EXPECT_FALSE(quillon.HoldsKeyList());
    EXPECT_EQ(quillon.KeyCount(), 0);
    quillon.CloseLibrary();
}

}  // namespace
