// The messages are kept here once, as UTF-8 text, and handed out converted
// into the active code page.
#include "tool/messages.h"

#include <string>

#include "foundation/kal_allocator.h"
#include "foundation/kal_converter.h"

namespace messages {

namespace {

enum Message {
    kKeyFileCannotOpen,
    kKeysCannotLoad,
    kKeysLoaded,
    kTooManyKeys,
    kNothingFoundBelow,
    kInternalError,
    kMessageCount
};

const char* const kUtf8Texts[kMessageCount] = {
    "PDF オブジェクトキーファイル '%s' が開けません",
    "PDF オブジェクトキーをロードできません",
    "%d 個の PDF オブジェクトキーを '%s' からロードしました\n",
    "PDF オブジェクトキーファイル '%s' のキーが %u 個の上限を超えています",
    " ... 以下の階層にオブジェクトが見つかりません",
    "内部エラーが発生しました",
};

bool prepared = false;
std::string converted[kMessageCount];

const char* Get(Message message) {
    if (!prepared) Prepare();
    return converted[message].c_str();
}

}  // namespace

void Prepare() {
    for (int i = 0; i < kMessageCount; ++i) {
        KalText text(KalConverter::Utf8ToAnsi(kUtf8Texts[i]));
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
const char* InternalErrorUtf8() { return kUtf8Texts[kInternalError]; }
const char* NothingFoundBelowUtf8() { return kUtf8Texts[kNothingFoundBelow]; }

}  // namespace messages
