// The messages are kept here once, as UTF-8 text, and handed out converted
// into the active code page.
#include "tool/messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/kal_allocator.h"
#include "foundation/kal_converter.h"

namespace messages {

namespace {

// Each enumerator indexes kUtf8Texts and converted, so the order here must match the text order;
// kMessageCount sizes both arrays.
enum Message {
    kKeyFileCannotOpen,
    kKeysCannotLoad,
    kKeysLoaded,
    kTooManyKeys,
    kNothingFoundBelow,
    kInternalError,
    kValueTooLong,
    kDocumentNameTooLong,
    kFolderTooLong,
    kDefaultKeyFileTooLong,
    kMessageCount
};

const char* const kUtf8Texts[kMessageCount] = {
    "PDF オブジェクトキーファイル '%s' が開けません",
    "PDF オブジェクトキーをロードできません",
    "%d 個の PDF オブジェクトキーを '%s' からロードしました\n",
    "PDF オブジェクトキーファイル '%s' のキーが %u 個の上限を超えています",
    " ... 以下の階層にオブジェクトが見つかりません",
    "内部エラーが発生しました",
    "%s の値が長すぎます (%lu バイト、上限 %u バイト)",
    "文書名が長すぎます (%lu バイト、上限 %u バイト)",
    "実行ファイルのフォルダのパスが長すぎます (%lu バイト、上限 %u バイト)",
    "実行ファイルの横の PDF オブジェクトキーファイルのパスが長すぎます "
    "(%lu バイト、上限 %u バイト)。-k= で指定してください",
};

// Set only after every slot is filled, so a getter never sees a partly prepared table.
bool prepared = false;
std::string converted[kMessageCount];

// The first getter call prepares the texts when Prepare has not run yet.
const char* Get(Message message) {
    if (!prepared) Prepare();
    return converted[message].c_str();
}

}  // namespace

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring consumes a va_list, so the second pass needs an untouched copy.
    va_copy(measure, args);
    // With a null buffer and size 0, vsnprintf writes nothing and returns the length needed. A
    // result of 0 or an error below 0 leaves the text empty.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        // One more byte holds the terminator that vsnprintf always writes.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

void Prepare() {
    for (int i = 0; i < kMessageCount; ++i) {
        KalText text(KalConverter::Utf8ToAnsi(kUtf8Texts[i]));
        // When the converted text tests false, the slot keeps the UTF-8 bytes instead.
        converted[i] = text ? text.get() : kUtf8Texts[i];
    }
    prepared = true;
}

const char* KeyFileCannotOpen() { return Get(kKeyFileCannotOpen); }
const char* KeysCannotLoad() { return Get(kKeysCannotLoad); }
const char* KeysLoaded() { return Get(kKeysLoaded); }
const char* TooManyKeys() { return Get(kTooManyKeys); }
const char* NothingFoundBelow() { return Get(kNothingFoundBelow); }
const char* InternalError() { return Get(kInternalError); }
const char* ValueTooLong() { return Get(kValueTooLong); }
const char* DocumentNameTooLong() { return Get(kDocumentNameTooLong); }
const char* FolderTooLong() { return Get(kFolderTooLong); }
const char* DefaultKeyFileTooLong() { return Get(kDefaultKeyFileTooLong); }
// Both UTF-8 getters read the source table directly and never depend on Prepare.
const char* InternalErrorUtf8() { return kUtf8Texts[kInternalError]; }
const char* NothingFoundBelowUtf8() { return kUtf8Texts[kNothingFoundBelow]; }

}  // namespace messages
