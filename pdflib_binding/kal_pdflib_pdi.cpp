#include "pdflib_binding/kal_pdflib_pdi.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "foundation/kal_allocator.h"
#include "foundation/kal_converter.h"
#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "pdflib_binding/option_value.h"
#include "platform/code_page.h"

namespace {

// A path handed to the library as the one argument of this template, so
// that no character of it is read as a formatting directive.
const char kPathOnly[] = "%s";
const char kLengthPrefix[] = "length:";

// The library's answer cut toward zero to an int. A NaN or a number beyond
// the range of int (which a plain cast would make undefined) gives 0 or the
// nearest bound.
int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

bool IsAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The library's input format name for the active code page.
std::string ActiveCodePageFormat() {
    const std::string codePage = platform::ActiveCodePage();
    if (codePage == "UTF-8") return "utf8";
    if (codePage == "windows-932") return "cp932";
    return codePage;
}

// A password typed in the active code page (input format `format`) as
// UTF-8. On a UTF-8 system, and for ASCII, it is that already; a password
// that does not read in the code page is passed on as typed.
std::string PasswordAsUtf8(PDF* object, const std::string& format,
                           const std::string& typed) {
    if (format == "utf8" || IsAscii(typed)) return typed;
    int length = 0;
    const char* converted = PDF_convert_to_unicode(
        object, format.c_str(), typed.c_str(), 0, &length, "outputformat=utf8");
    if (converted == nullptr || length <= 0) return typed;
    return std::string(converted, static_cast<std::size_t>(length));
}

// A null path is asked as the empty path, which leads nowhere.
const char* PathText(const char* path) { return path != nullptr ? path : ""; }

}  // namespace

KalPDFlibPdi::KalPDFlibPdi(const char* fileName_, const char* password)
    : fileName(fileName_), document(-1) {
    Open(password);
}

KalPDFlibPdi::~KalPDFlibPdi() {
    // A destructor runs while an exception unwinds the report; a second
    // exception from the close would end the process, so an error of the
    // close itself is dropped (the library's record still holds it).
    try {
        Close();
    } catch (const KalPDFlibException&) {
    }
}

PDF* KalPDFlibPdi::Handle() {
    if (fileName == nullptr) {
        throw KalPDFlibException(KalPDFlibException::kNoFileName);
    }
    return KalPDFlibObject::Handle();
}

int KalPDFlibPdi::Open(const char* password) {
    PDF* object = Handle();
    const std::string format = ActiveCodePageFormat();

    // The name on the command line is in the active code page.
    int convertedLength = 0;
    const char* converted = PDF_convert_to_unicode(
        object, format.c_str(), fileName, 0, &convertedLength,
        "outputformat=utf8 bom=optimize");
    // A name that does not read in the active code page (bytes from an old
    // archive) is still a name the file system knows: it is handed over as
    // those bytes, and any message about it comes from the open.
    const bool nameConverts =
        fileName[0] == '\0' || (converted != nullptr && convertedLength > 0);
    const std::string name =
        !nameConverts ? std::string(fileName)
        : converted != nullptr && convertedLength > 0
            ? std::string(converted, static_cast<std::size_t>(convertedLength))
            : std::string();
    const std::string nameOption = nameConverts ? "" : "filenameformat=native";

    // The password goes whole into braces, escaped: a blank or a brace in
    // it can neither end the list early nor add options of its own. It is
    // typed in the active code page; the library takes it as UTF-8 (the
    // encoding of AES-256 passwords, and one it re-encodes for older
    // handlers).
    const std::string typed = password != nullptr ? password : "";
    const std::string utf8Password = PasswordAsUtf8(object, format, typed);
    document = OpenWith(object, name, nameOption, utf8Password);

    // An older handler may hold a password stored in the code page's own
    // bytes: those are tried when the UTF-8 form was refused as wrong.
    if (document == -1 && utf8Password != typed &&
        PDF_get_errnum(object) == PDF_E_PASSWORD_WRONG) {
        document = OpenWith(object, name, nameOption, typed);
    }
    if (document == -1) {
        throw KalPDFlibException(KalPDFlibException::kOpenFailed);
    }
    return document;
}

int KalPDFlibPdi::OpenWith(PDF* object, const std::string& name,
                           const std::string& nameOption,
                           const std::string& password) {
    std::string options = nameOption;
    if (!password.empty()) {
        if (!options.empty()) options += ' ';
        options += "password={" + EscapeOptionValue(password.c_str()) + "}";
    }
    return PDF_open_pdi_document(object, name.c_str(), 0, options.c_str());
}

void KalPDFlibPdi::Close() {
    if (document == -1) return;
    const int closing = document;
    document = -1;
    if (currentLibrary != nullptr && currentLibrary->GetHandle() != nullptr) {
        PDF_close_pdi_document(currentLibrary->GetHandle(), closing);
    }
}

int KalPDFlibPdi::GetType(const char* path) {
    PDF* object = Handle();
    if (document == -1) {
        throw KalPDFlibException(KalPDFlibException::kNoDocument);
    }
    return TruncateToInt(
        PDF_pcos_get_number(object, document, "type:%s", PathText(path)));
}

char* KalPDFlibPdi::GetString(const char* path) {
    lastStringLength = 0;
    switch (GetType(path)) {
        case PDF_TYPE_BOOLEAN:
        case PDF_TYPE_NAME:
        case PDF_TYPE_STRING: {
            const char* utf8 = PDF_pcos_get_string(Handle(), document,
                                                   kPathOnly, PathText(path));
            const int length = PDF_pcos_get_string_length(Handle());
            return PcosTextToAnsi(utf8, static_cast<std::size_t>(length),
                                  &lastStringLength);
        }
        default:
            return nullptr;
    }
}

double KalPDFlibPdi::GetNumber(const char* path) {
    if (path != nullptr &&
        std::strncmp(path, kLengthPrefix, sizeof kLengthPrefix - 1) == 0) {
        return PDF_pcos_get_number(Handle(), document, kPathOnly,
                                   PathText(path));
    }
    switch (GetType(path)) {
        case PDF_TYPE_BOOLEAN:
        case PDF_TYPE_NUMBER:
            return PDF_pcos_get_number(Handle(), document, kPathOnly,
                                       PathText(path));
        default:
            return 0.0;
    }
}

char* KalPDFlibPdi::GetStream(int* length, const char* path, int textLimit) {
    lastStreamCut = false;
    lastStreamOverBudget = false;
    lastStreamTextLength = 0;
    const int type = GetType(path);
    if (type != PDF_TYPE_STREAM && type != PDF_TYPE_FSTREAM) return nullptr;
    // Measured first: the library reads each stream once, in little
    // memory, and only a stream short enough to be shown is fetched.
    int count = 0;
    const int flags = PDF_pcos_get_stream_info(Handle(), document, &count, "",
                                               kPathOnly, PathText(path));
    if (length != nullptr) *length = count;
    if (flags < 0) return nullptr;
    lastStreamCut = (flags & PDF_STREAM_CUT) != 0;
    lastStreamOverBudget = (flags & PDF_STREAM_OVER_BUDGET) != 0;
    if (count <= 0) return nullptr;
    if (count > textLimit) {
        return (flags & PDF_STREAM_TEXT) != 0 ? KalAllocator::AllocateText(1)
                                              : nullptr;
    }
    const unsigned char* bytes = PDF_pcos_get_stream(
        Handle(), document, &count, "", kPathOnly, PathText(path));
    if (length != nullptr) *length = count;
    return PcosStreamToAnsi(bytes, count, textLimit, &lastStreamTextLength);
}

bool KalPDFlibPdi::GetBoolean(const char* path) {
    switch (GetType(path)) {
        case PDF_TYPE_BOOLEAN:
        case PDF_TYPE_NUMBER:
            // A NaN differs from 0.0 and so counts as true.
            return PDF_pcos_get_number(Handle(), document, kPathOnly,
                                       PathText(path)) != 0.0;
        default:
            return false;
    }
}

double KalPDFlibPdi::GetObjectNumber(const char* path) {
    return PDF_pcos_get_number(Handle(), document, "pcosid:%s", PathText(path));
}

int KalPDFlibPdi::GetLength(const char* path) {
    return TruncateToInt(
        PDF_pcos_get_number(Handle(), document, "length:%s", PathText(path)));
}

const char* KalPDFlibPdi::GetUtf8String(const char* path) {
    lastUtf8Length = 0;
    switch (GetType(path)) {
        case PDF_TYPE_BOOLEAN:
        case PDF_TYPE_NAME:
        case PDF_TYPE_STRING: {
            const char* utf8 = PDF_pcos_get_string(Handle(), document,
                                                   kPathOnly, PathText(path));
            lastUtf8Length = static_cast<std::size_t>(
                PDF_pcos_get_string_length(Handle()));
            return utf8;
        }
        default:
            return nullptr;
    }
}

const unsigned char* KalPDFlibPdi::GetStreamBytes(int* length,
                                                  const char* path) {
    *length = 0;
    const int type = GetType(path);
    if (type != PDF_TYPE_STREAM && type != PDF_TYPE_FSTREAM) return nullptr;
    return PDF_pcos_get_stream(Handle(), document, length, "", kPathOnly,
                               PathText(path));
}

const char* KalPDFlibPdi::GetKeys(const char* path, int* count) {
    PDF* object = Handle();
    if (document == -1) {
        throw KalPDFlibException(KalPDFlibException::kNoDocument);
    }
    int listed = 0;
    const char* keys =
        PDF_pcos_get_keys(object, document, &listed, kPathOnly, PathText(path));
    if (count != nullptr) *count = listed;
    return keys != nullptr ? keys : "";
}

int KalPDFlibPdi::GetNumbers(const char* path, const double** values,
                             const unsigned char** numbers) {
    PDF* object = Handle();
    if (document == -1) {
        throw KalPDFlibException(KalPDFlibException::kNoDocument);
    }
    const int count = PDF_pcos_get_numbers(object, document, values, numbers,
                                           kPathOnly, PathText(path));
    return count > 0 ? count : 0;
}

int KalPDFlibPdi::GetPageCount() {
    Handle();
    return GetLength("pages");
}

char* PcosTextToAnsi(const char* utf8) {
    if (utf8 == nullptr) return nullptr;
    return KalConverter::Utf8ToAnsi(utf8);
}

char* PcosTextToAnsi(const char* utf8, std::size_t length,
                     std::size_t* converted) {
    *converted = 0;
    if (utf8 == nullptr) return nullptr;
    const std::string_view whole(utf8, length);
    if (whole.find('\0') == std::string_view::npos) {
        char* text = KalConverter::Utf8ToAnsi(utf8);
        if (text != nullptr) *converted = std::strlen(text);
        return text;
    }
    // The converter reads up to a zero byte: the pieces between them are
    // converted one by one, and the zero bytes kept between them.
    std::string joined;
    std::size_t start = 0;
    while (true) {
        const std::size_t zero = whole.find('\0', start);
        const std::string piece(
            whole.substr(start, zero == std::string_view::npos
                                    ? std::string_view::npos
                                    : zero - start));
        KalText text(KalConverter::Utf8ToAnsi(piece.c_str()));
        if (!text) return nullptr;
        joined += text.get();
        if (zero == std::string_view::npos) break;
        joined += '\0';
        start = zero + 1;
    }
    char* result = KalAllocator::AllocateText(joined.size() + 1);
    std::memcpy(result, joined.data(), joined.size());
    result[joined.size()] = '\0';
    *converted = joined.size();
    return result;
}

char* PcosStreamToAnsi(const unsigned char* bytes, int count, int textLimit,
                       std::size_t* textLength) {
    std::size_t ignored = 0;
    if (textLength == nullptr) textLength = &ignored;
    *textLength = 0;
    // An empty stream has no text; the library would read a count of 0 as
    // "up to the first NUL".
    if (bytes == nullptr || count <= 0) return nullptr;
    if (count > textLimit) {
        return PcosStreamHasText(bytes, count) ? KalAllocator::AllocateText(1)
                                               : nullptr;
    }
    KalPDFlibObject root;
    int convertedLength = 0;
    const char* converted = PDF_convert_to_unicode(
        root.Handle(), "utf8", reinterpret_cast<const char*>(bytes), count,
        &convertedLength, "outputformat=utf8");
    if (convertedLength == 0 || converted == nullptr) return nullptr;
    return PcosTextToAnsi(converted,
                          static_cast<std::size_t>(convertedLength),
                          textLength);
}

bool PcosStreamHasText(const unsigned char* bytes, int count) {
    if (bytes == nullptr || count <= 0) return false;
    const char* text = reinterpret_cast<const char*>(bytes);
    std::size_t size = static_cast<std::size_t>(count);
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (size >= 3 && std::memcmp(text, kByteOrderMark, 3) == 0) {
        text += 3;
        size -= 3;
    }
    return size > 0 && KalConverter::IsWellFormedUtf8(text, size);
}
