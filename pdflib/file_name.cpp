#include "pdflib/file_name.h"

#include "pdflib/errors.h"
#include "pdflib/pdflib.h"
#include "pdflib/text.h"
#include "platform/code_page.h"
#include "platform/code_page_conversion.h"
#include "platform/file_open.h"

namespace pdflib {

using platform::FromUtf8;
using platform::IsUtf8Name;
using platform::ToCodePoints;

std::string NativeFileName(const std::string& utf8) {
    if (!IsValidUtf8(utf8)) {
        Raise(PDF_ValueError, PDF_E_FILE_NAME,
              "The file name " + Quote(utf8) + " is not UTF-8");
    }
    if (utf8.find('\0') != std::string::npos) {
        Raise(PDF_ValueError, PDF_E_FILE_NAME,
              "The file name " + Quote(utf8) + " holds a NUL byte");
    }
    // Windows opens the UTF-8 name itself, through its wide-character calls.
    if (platform::FileNamesAreUtf8()) return utf8;
    const std::string codePage = platform::ActiveCodePage();
    std::string native;
    if (!FromUtf8(utf8, codePage, native)) {
        Raise(PDF_ValueError, PDF_E_FILE_NAME,
              "The file name " + Quote(utf8) +
                  " cannot be written in the code page " + codePage);
    }
    return native;
}

std::string FileSystemName(const std::string& codePageBytes) {
    return platform::FileNameFromCodePage(codePageBytes);
}

bool FileNameFormatIsNative(const std::string& value) {
    if (value == "native") return true;
    if (value == "utf8") return false;
    Raise(PDF_ValueError, PDF_E_OPTION_VALUE,
          "Invalid value " + Quote(value) +
              " of the option 'filenameformat' (utf8 or native)");
}

std::string FileNameForDisplay(const std::string& native) {
    const std::string codePage = platform::ActiveCodePage();
    if (IsUtf8Name(codePage)) {
        // A text string marked as UTF-8 decodes with U+FFFD for every
        // malformed sequence.
        return DecodeTextString("\xEF\xBB\xBF" + native);
    }
    std::u32string codePoints;
    std::string utf8;
    if (ToCodePoints(native, codePage, codePoints)) {
        for (const char32_t c : codePoints) AppendUtf8(utf8, c);
        return utf8;
    }
    // Not even the characters around a bad byte can be trusted in a
    // multi-byte code page: ASCII stays, the rest is marked.
    for (const char c : native) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(utf8, byte < 0x80 ? byte : 0xFFFDul);
    }
    return utf8;
}

}  // namespace pdflib
