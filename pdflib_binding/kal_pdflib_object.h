// kal_pdflib_object.h - the root of the binding's classes.
#ifndef QUILLON_PDFLIB_BINDING_KAL_PDFLIB_OBJECT_H
#define QUILLON_PDFLIB_BINDING_KAL_PDFLIB_OBJECT_H

#include "pdflib/pdflib.h"

class KalPDFlibObject {
public:
    KalPDFlibObject() = default;
    KalPDFlibObject(const KalPDFlibObject&) = default;
    KalPDFlibObject& operator=(const KalPDFlibObject&) = default;

    // The PDF library object of the current library instance; throws
    // KalPDFlibException -1 when there is none or it holds no object.
    virtual PDF* Handle();
    virtual ~KalPDFlibObject();
};

#endif  // QUILLON_PDFLIB_BINDING_KAL_PDFLIB_OBJECT_H
