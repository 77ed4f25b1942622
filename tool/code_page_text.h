// code_page_text.h - texts of the active code page (UTF-8, or code page 932
// under a SJIS locale) made into UTF-8 for the outputs that are UTF-8
// whatever the code page.
#ifndef QUILLON_TOOL_CODE_PAGE_TEXT_H
#define QUILLON_TOOL_CODE_PAGE_TEXT_H

#include <cstddef>
#include <string>

typedef struct PDF_s PDF;

class CodePageText {
public:
    CodePageText();
    ~CodePageText();
    CodePageText(const CodePageText&) = delete;
    CodePageText& operator=(const CodePageText&) = delete;

    // The text in UTF-8, or false when it is not text of the code page.
    // Never raises: a failed conversion is only a false result.
    bool ToUtf8(const char* text, std::size_t length, std::string& utf8);
    bool IsUtf8() const { return utf8CodePage_; }

private:
    bool utf8CodePage_;
    std::string format_;        // the library's name of the code page
    PDF* converter_ = nullptr;  // made on the first conversion
};

#endif  // QUILLON_TOOL_CODE_PAGE_TEXT_H
