/*
 * Stores the code; the copy constructor copies the base part and the code.
 */
#include "pdflib_binding/kal_pdflib_exception.h"

KalPDFlibException::KalPDFlibException(std::int32_t code_) : code(code_) {}

KalPDFlibException::KalPDFlibException(const KalPDFlibException& other)
    : KalPDFlibObject(other), code(other.code) {}

KalPDFlibException::~KalPDFlibException() = default;
