/*
 * Owns the one PDF library object and turns its errors into C++ exceptions. The constructor
 * creates the object with PDFlibErrorHandler installed and publishes the instance as
 * currentLibrary, which other binding objects read to reach the handle; the destructor deletes the
 * object and clears that pointer. The option setters wrap a key and a value into a one-entry
 * option list.
 */
#include "pdflib_binding/kal_pdflib.h"

#include <string>

#include "pdflib_binding/kal_pdflib_exception.h"
#include "pdflib_binding/option_value.h"

KalPDFlib* currentLibrary = nullptr;

extern "C" void PDFlibErrorHandler(PDF*, int errorType, const char*) {
    // The library's own record keeps the message; the exception carries
    // the type, which becomes the exit code.
    throw KalPDFlibException(errorType);
}

KalPDFlib::KalPDFlib() : handle(nullptr) {
    // Create is virtual, but when called from the constructor it runs KalPDFlib's own version.
    Create();
    currentLibrary = this;
}

KalPDFlib::~KalPDFlib() {
    if (handle != nullptr) PDF_delete(handle);
    handle = nullptr;
    currentLibrary = nullptr;
}

PDF* KalPDFlib::Create() {
    handle = PDF_new2(PDFlibErrorHandler, nullptr, nullptr, nullptr, nullptr);
    return handle;
}

const char* KalPDFlib::GetString(const char* key) {
    if (handle == nullptr) {
        throw KalPDFlibException(KalPDFlibException::kNoLibrary);
    }
    return PDF_get_string(handle, 0, key);
}

void KalPDFlib::SetOption(const char* key, const char* value) {
    if (handle == nullptr) {
        throw KalPDFlibException(KalPDFlibException::kNoLibrary);
    }
    // A null key becomes empty. Unlike in SetOptionList, the value is escaped.
    const std::string list = std::string(key != nullptr ? key : "") + "={" +
                             EscapeOptionValue(value) + "}";
    PDF_set_option(handle, list.c_str());
}

void KalPDFlib::SetOptionList(const char* key, const char* list) {
    if (handle == nullptr) {
        throw KalPDFlibException(KalPDFlibException::kNoLibrary);
    }
    const std::string options = std::string(key != nullptr ? key : "") + "={" +
                                (list != nullptr ? list : "") + "}";
    PDF_set_option(handle, options.c_str());
}
