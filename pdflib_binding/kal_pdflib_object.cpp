/*
 * Finds the handle through currentLibrary, so each binding object needs a live KalPDFlib that
 * holds a library object; otherwise kNoLibrary is thrown.
 */
#include "pdflib_binding/kal_pdflib_object.h"

#include "pdflib_binding/kal_pdflib.h"
#include "pdflib_binding/kal_pdflib_exception.h"

PDF* KalPDFlibObject::Handle() {
    if (currentLibrary == nullptr || currentLibrary->GetHandle() == nullptr) {
        throw KalPDFlibException(KalPDFlibException::kNoLibrary);
    }
    return currentLibrary->GetHandle();
}

KalPDFlibObject::~KalPDFlibObject() = default;
