// The tool's Japanese messages in the active code page: the exact code page
// 932 bytes on a 932 system, UTF-8 on a UTF-8 system.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_page_scope.h"
#include "tool/messages.h"

namespace {

// Each message function is checked against both its UTF-8 text and its code page 932 bytes. The
// messages that take arguments keep their format specifiers in both forms.
TEST(Messages, WrittenInTheActiveCodePage) {
    const struct {
        const char* (*message)();
        std::string utf8;
        std::string cp932;
    } cases[] = {
        {messages::KeysCannotLoad, "PDF オブジェクトキーをロードできません",
         "PDF \x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x83\x4c\x81\x5b"
         "\x82\xf0\x83\x8d\x81\x5b\x83\x68\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82"
         "\xf1"},
        {messages::NothingFoundBelow,
         " ... 以下の階層にオブジェクトが見つかりません",
         " ... \x88\xc8\x89\xba\x82\xcc\x8a\x4b\x91\x77\x82\xc9\x83\x49\x83\x75"
         "\x83\x57\x83\x46\x83\x4e\x83\x67\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82"
         "\xe8\x82\xdc\x82\xb9\x82\xf1"},
        {messages::InternalError, "内部エラーが発生しました",
         "\x93\xe0\x95\x94\x83\x47\x83\x89\x81\x5b\x82\xaa\x94\xad\x90\xb6\x82"
         "\xb5\x82\xdc\x82\xb5\x82\xbd"},
        {messages::TooManyKeys,
         "PDF オブジェクトキーファイル '%s' のキーが %u 個の上限を超えています",
         "PDF \x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67\x83\x4c\x81\x5b"
         "\x83\x74\x83\x40\x83\x43\x83\x8b '%s' \x82\xcc\x83\x4c\x81\x5b\x82"
         "\xaa %u \x8c\xc2\x82\xcc\x8f\xe3\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82"
         "\xc4\x82\xa2\x82\xdc\x82\xb7"},
    };
    // Only ja_JP.SJIS expects the 932 bytes; both UTF-8 locales expect the same UTF-8 text.
    // Prepare is called after each switch, so that each message reflects the code page now active.
    for (const char* lang : {"ja_JP.SJIS", "C.UTF-8", "ja_JP.UTF-8"}) {
        CODE_PAGE_OR_NEXT(scope, lang);
        messages::Prepare();
        const bool is932 = std::string(lang) == "ja_JP.SJIS";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(lang) + ": " + c.utf8);
            EXPECT_EQ(std::string(c.message()), is932 ? c.cp932 : c.utf8);
        }
    }
    // Once the last scope has ended, the messages are prepared again for the code page that the
    // following tests run in.
    messages::Prepare();
}

}  // namespace
