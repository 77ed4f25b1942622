// LoadKeys: the object key list, read from the key file.
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kal_allocator.h"
#include "foundation/kal_exception.h"
#include "foundation/kal_file.h"
#include "tool/control_bytes.h"
#include "tool/messages.h"
#include "tool/quillon.h"

namespace {

// A read yields at most 2,047 bytes; a longer line comes in pieces, each
// taken as a line of its own.
constexpr int kLineBufferSize = 2048;
constexpr std::uint16_t kMostKeys = std::numeric_limits<std::uint16_t>::max();
constexpr std::int32_t kKeyListFailure = -1;
// Room for a key file name of 255 bytes, each written as "\\xNN" at worst.
constexpr std::int32_t kMessageSizeHint = 1100;

bool IsComment(const char* line) { return line[0] == '#'; }

// Cuts the line at its first CR or, when it has none, at its first LF.
void CutLineEnd(char* line) {
    char* end = std::strchr(line, '\r');
    if (end == nullptr) end = std::strchr(line, '\n');
    if (end != nullptr) *end = '\0';
}

}  // namespace

void Quillon::LoadKeys() {
    // Text mode, so that a CR LF line end reads as LF where the system
    // makes the difference; the cut at CR covers the others.
    // The name as shown: bytes below 0x20 escaped, since it reaches the
    // terminal in the messages below.
    const std::string shownKeyFile =
        EscapeTerminalControl(keyFile, std::strlen(keyFile));
    KalFile file(std::fopen(keyFile, "r"));
    if (!file) {
        throw KalException(kKeyListFailure, kMessageSizeHint,
                           messages::KeyFileCannotOpen(), shownKeyFile.c_str());
    }

    char line[kLineBufferSize];
    std::size_t lines = 0;  // every line that is not a comment, empty ones too
    while (std::fgets(line, sizeof line, file.get()) != nullptr) {
        if (!IsComment(line)) ++lines;
    }
    if (lines == 0) {
        file.reset();
        throw KalException(kKeyListFailure, messages::KeysCannotLoad(), -1);
    }

    // The list is built aside and takes the place of the old one only when
    // complete, so a failure leaves nothing half-loaded.
    std::vector<KalText> keys;
    std::rewind(file.get());
    std::size_t read = 0;
    while (read < lines &&
           std::fgets(line, sizeof line, file.get()) != nullptr) {
        if (IsComment(line)) continue;
        ++read;
        CutLineEnd(line);
        if (line[0] == '\0') continue;
        // The count is 16 bits wide: more keys than it can hold are refused
        // rather than wrapped round to a small number.
        if (keys.size() == kMostKeys) {
            file.reset();
            throw KalException(kKeyListFailure, kMessageSizeHint,
                               messages::TooManyKeys(), shownKeyFile.c_str(),
                               static_cast<unsigned int>(kMostKeys));
        }
        keys.emplace_back(KalAllocator::Duplicate(line));
    }
    file.reset();

    std::unique_ptr<char*[]> list(new char*[keys.size()]());
    for (std::size_t i = 0; i < keys.size(); ++i) list[i] = keys[i].release();
    ReleaseKeys();
    keyList = list.release();
    keyCount = static_cast<std::uint16_t>(keys.size());

    if ((displayFlags & DEBUG) != 0) {
        SayBeforeReport([this, count = static_cast<int>(keyCount),
                         shown = shownKeyFile] {
            writer->KeysLoaded(count, shown.c_str());
        });
    }
}

void Quillon::ReleaseKeys() {
    if (keyList != nullptr) {
        for (std::uint16_t i = 0; i < keyCount; ++i) {
            ::operator delete(keyList[i]);
        }
        delete[] keyList;
    }
    keyList = nullptr;
    keyCount = 0;
    KeyListChanged();
}
