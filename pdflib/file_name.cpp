#include "pdflib/file_name.h"

#include "pdflib/code_page_conversion.h"
#include "pdflib/errors.h"
#include "pdflib/pdflib.h"
#include "pdflib/text.h"
#include "platform/code_page.h"

namespace pdflib {

std::string NativeFileName(const std::string& utf8) {
    if (!IsValidUtf8(utf8)) {
        Raise(PDF_ValueError, PDF_E_FILE_NAME,
              "The file name " + Quote(utf8) + " is not UTF-8");
    }
    if (utf8.find('\0') != std::string::npos) {
        Raise(PDF_ValueError, PDF_E_FILE_NAME,
              "The file name " + Quote(utf8) + " holds a NUL byte");
    }
    const std::string codePage = platform::ActiveCodePage();
    std::string native;
    if (!FromUtf8(utf8, codePage, native)) {
        Raise(PDF_ValueError, PDF_E_FILE_NAME,
              "The file name " + Quote(utf8) +
                  " cannot be written in the code page " + codePage);
    }
    return native;
}

}  // namespace pdflib
