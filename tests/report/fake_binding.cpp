// The binding classes over the C interface, for the report's unit tests
// while the binding itself is not part of the build: the queries, their type
// gates and the ownership of returned texts behave as the binding's own.
// Linked only when the pdflib_binding target has no sources of its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/kal_allocator.h"
#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_exception.h"
#include "pdflib_binding/kal_pdflib_pdi.h"

// Implements the binding classes directly on the C interface. Constructing a KalPDFlib creates a
// library handle and makes it the one that every object's Handle reads through currentLibrary. A
// later library replaces an earlier one, and destroying a library clears currentLibrary only if it
// is still the current one. KalPDFlibPdi opens its document on construction and closes it on
// destruction. Each query first asks for the object's type and returns null, zero or false when
// the type does not fit, so no value query is sent. Returned texts are copies made through
// KalAllocator.
KalPDFlib* currentLibrary = nullptr;

// Create registers this handler with PDF_new2, so every error the library raises leaves the C call
// as an exception that carries the error type. The message is dropped.
extern "C" void PDFlibErrorHandler(PDF*, int errorType, const char*) {
    throw KalPDFlibException(errorType);
}

PDF* KalPDFlibObject::Handle() {
    // This covers two cases: no library has been constructed, or the library's handle creation
    // gave null. Either way, no query can run.
    if (currentLibrary == nullptr || currentLibrary->GetHandle() == nullptr) {
        throw KalPDFlibException(KalPDFlibException::kNoLibrary);
    }
    return currentLibrary->GetHandle();
}
KalPDFlibObject::~KalPDFlibObject() = default;

KalPDFlibException::KalPDFlibException(std::int32_t errorCode)
    : code(errorCode) {}
KalPDFlibException::KalPDFlibException(const KalPDFlibException& other)
    : KalPDFlibObject(other), code(other.code) {}
KalPDFlibException::~KalPDFlibException() = default;

KalPDFlib::KalPDFlib() : handle(nullptr) {
    handle = Create();
    // This makes the new library the one that all binding objects use, including objects created
    // under an earlier library.
    currentLibrary = this;
}
KalPDFlib::~KalPDFlib() {
    PDF_delete(handle);
    if (currentLibrary == this) currentLibrary = nullptr;
}
PDF* KalPDFlib::Create() {
    return PDF_new2(PDFlibErrorHandler, nullptr, nullptr, nullptr, nullptr);
}
const char* KalPDFlib::GetString(const char* key) {
    return PDF_get_string(handle, 0, key);
}
void KalPDFlib::SetOption(const char* key, const char* value) {
    // The value is wrapped in braces as it stands. For example, key "errorpolicy" with value
    // "return" gives "errorpolicy={return}".
    PDF_set_option(handle, (std::string(key) + "={" + value + "}").c_str());
}

KalPDFlibPdi::KalPDFlibPdi(const char* name, const char* password)
    : fileName(name), document(-1) {
    // Opening in the constructor means a failed open throws out of construction, so the destructor
    // never runs for a document that did not open.
    Open(password);
}
KalPDFlibPdi::~KalPDFlibPdi() { Close(); }

int KalPDFlibPdi::Open(const char* password) {
    PDF* p = Handle();
    // A null or empty password sends an empty option list. A password "abc" gives
    // "password={abc}".
    const std::string options = password != nullptr && password[0] != '\0'
                                    ? std::string("password={") + password + "}"
                                    : std::string();
    document = PDF_open_pdi_document(p, fileName, 0, options.c_str());
    // The library can report a failed open by returning -1 without raising; this check turns that
    // case into the same exception kind.
    if (document == -1)
        throw KalPDFlibException(KalPDFlibException::kOpenFailed);
    return document;
}

void KalPDFlibPdi::Close() {
    // The reset below makes a repeated Close do nothing. This matters because the destructor calls
    // Close again after an explicit one.
    if (document == -1) return;
    PDF_close_pdi_document(currentLibrary->GetHandle(), document);
    document = -1;
}

int KalPDFlibPdi::GetType(const char* path) {
    PDF* p = Handle();
    if (document == -1)
        throw KalPDFlibException(KalPDFlibException::kNoDocument);
    return static_cast<int>(PDF_pcos_get_number(p, document, "type:%s", path));
}

char* KalPDFlibPdi::GetString(const char* path) {
    const int type = GetType(path);
    // Booleans pass the gate as well as names and strings. Any other type returns null without
    // sending a string query.
    if (type != Boolean && type != Name && type != String) return nullptr;
    return PcosTextToAnsi(PDF_pcos_get_string(Handle(), document, "%s", path));
}

double KalPDFlibPdi::GetNumber(const char* path) {
    // A "length:" path has no type query of its own, so it goes straight to the library. For
    // example, "length:pages" gives the page count.
    if (std::strncmp(path, "length:", 7) == 0) {
        return PDF_pcos_get_number(Handle(), document, "%s", path);
    }
    const int type = GetType(path);
    if (type != Boolean && type != Number) return 0.0;
    return PDF_pcos_get_number(Handle(), document, "%s", path);
}

char* KalPDFlibPdi::GetStream(int* length, const char* path) {
    const int type = GetType(path);
    if (type != Stream && type != FStream) return nullptr;
    const unsigned char* bytes =
        PDF_pcos_get_stream(Handle(), document, length, "", "%s", path);
    // The stream query fills *length before the conversion reads it.
    return PcosStreamToAnsi(bytes, *length);
}

bool KalPDFlibPdi::GetBoolean(const char* path) {
    const int type = GetType(path);
    if (type != Boolean && type != Number) return false;
    return PDF_pcos_get_number(Handle(), document, "%s", path) != 0.0;
}

PDF* KalPDFlibPdi::Handle() {
    // This check runs before the library check, so a document object without a file name fails the
    // same way whether or not a library exists.
    if (fileName == nullptr) {
        throw KalPDFlibException(KalPDFlibException::kNoFileName);
    }
    return KalPDFlibObject::Handle();
}

int KalPDFlibPdi::GetLength(const char* path) {
    return static_cast<int>(
        PDF_pcos_get_number(Handle(), document, "length:%s", path));
}

int KalPDFlibPdi::GetPageCount() { return GetLength("pages"); }

char* PcosTextToAnsi(const char* utf8) {
    // Null stays null. Otherwise the caller receives its own copy, which does not change when the
    // library answers again.
    return utf8 == nullptr ? nullptr : KalAllocator::Duplicate(utf8);
}

char* PcosStreamToAnsi(const unsigned char* bytes, int count) {
    int outputLength = 0;
    const char* text =
        PDF_convert_to_unicode(currentLibrary->GetHandle(), "utf8",
                               reinterpret_cast<const char*>(bytes), count,
                               &outputLength, "outputformat=utf8");
    // A conversion that yields nothing reads as no text, so a binary or empty stream gives null
    // instead of an empty string.
    return outputLength == 0 ? nullptr : PcosTextToAnsi(text);
}
