// kal_pdflib_exception.h - an error of the PDF library or of the binding,
// carrying a code: the library's error type, or one of the binding's own.
#ifndef QUILLON_PDFLIB_BINDING_KAL_PDFLIB_EXCEPTION_H
#define QUILLON_PDFLIB_BINDING_KAL_PDFLIB_EXCEPTION_H

#include <cstdint>

#include "pdflib_binding/kal_pdflib_object.h"

class KalPDFlibException : public virtual KalPDFlibObject {
public:
    // The binding's own codes.
    static constexpr std::int32_t kNoLibrary = -1;
    static constexpr std::int32_t kNoFileName = -4;
    static constexpr std::int32_t kOpenFailed = 0x3001;
    static constexpr std::int32_t kNoDocument = 0x3002;

    explicit KalPDFlibException(std::int32_t code);
    KalPDFlibException(const KalPDFlibException& other);
    ~KalPDFlibException() override;

    std::int32_t code;
};

#endif  // QUILLON_PDFLIB_BINDING_KAL_PDFLIB_EXCEPTION_H
