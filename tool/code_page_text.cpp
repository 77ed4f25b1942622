/*
 * Converts text in the system's active code page to UTF-8. A UTF-8 code page needs only
 * validation. Any other code page is converted through a PDFlib object that is created on first
 * use, kept for later calls and deleted with this object. windows-932 is passed to PDFlib under
 * the name cp932.
 */
#include "tool/code_page_text.h"

#include "foundation/kal_converter.h"
#include "pdflib/pdflib.h"
#include "platform/code_page.h"

CodePageText::CodePageText() {
    const std::string codePage = platform::ActiveCodePage();
    utf8CodePage_ = codePage == "UTF-8";
    format_ = codePage == "windows-932" ? "cp932" : codePage;
}

CodePageText::~CodePageText() {
    if (converter_ != nullptr) PDF_delete(converter_);
}

bool CodePageText::ToUtf8(const char* text, std::size_t length,
                          std::string& utf8) {
    // On a UTF-8 code page the input is copied only if it is well formed; otherwise the call fails
    // and utf8 is left as it was.
    if (utf8CodePage_) {
        if (!KalConverter::IsWellFormedUtf8(text, length)) return false;
        utf8.assign(text, length);
        return true;
    }
    utf8.clear();
    // Empty input converts to an empty string without creating a converter.
    if (length == 0) return true;
    if (converter_ == nullptr) {
        // An object of its own, reporting failure by its result: the
        // conversion must never end the run or raise through the writer.
        converter_ = PDF_new();
        if (converter_ == nullptr) return false;
        PDF_set_option(converter_, "errorpolicy=return");
    }
    int converted = 0;
    const char* result = PDF_convert_to_unicode(
        converter_, format_.c_str(), text, static_cast<int>(length), &converted,
        "outputformat=utf8");
    // A null result or zero converted bytes counts as failure, leaving utf8 cleared.
    if (result == nullptr || converted <= 0) return false;
    utf8.assign(result, static_cast<std::size_t>(converted));
    return true;
}
