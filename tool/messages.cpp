// The messages as UTF-8 text. Conversion into the active code page comes
// with the platform's code-page service.
#include "tool/messages.h"

namespace messages {

void Prepare() {}

const char* KeyFileCannotOpen() {
    return "PDF オブジェクトキーファイル '%s' が開けません";
}
const char* KeysCannotLoad() {
    return "PDF オブジェクトキーをロードできません";
}
const char* KeysLoaded() {
    return "%d 個の PDF オブジェクトキーを '%s' からロードしました\n";
}
const char* NothingFoundBelow() {
    return " ... 以下の階層にオブジェクトが見つかりません";
}
const char* InternalError() { return "内部エラーが発生しました"; }

}  // namespace messages
