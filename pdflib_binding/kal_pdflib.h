// kal_pdflib.h - the library instance: owns the one PDF library object,
// created with an error handler that turns every library error into a
// thrown KalPDFlibException, and is reachable as currentLibrary while it
// lives.
#ifndef QUILLON_PDFLIB_BINDING_KAL_PDFLIB_H
#define QUILLON_PDFLIB_BINDING_KAL_PDFLIB_H

#include "pdflib_binding/kal_pdflib_object.h"

class KalPDFlib : public virtual KalPDFlibObject {
public:
    // Creates the library object and becomes currentLibrary.
    KalPDFlib();
    KalPDFlib(const KalPDFlib&) = delete;
    KalPDFlib& operator=(const KalPDFlib&) = delete;
    // Deletes the library object (when there is one) and clears
    // currentLibrary.
    ~KalPDFlib() override;

    virtual PDF* Create();
    // A text that belongs to the library.
    virtual const char* GetString(const char* key);
    // Passes "key={value}" to the library, the value's braces and
    // backslashes escaped so that it stays one value.
    virtual void SetOption(const char* key, const char* value);
    // Passes "key={list}" with `list` unchanged: for an option whose value
    // is itself an option list, whose own values the caller has put in
    // braces and escaped (EscapeOptionValue).
    void SetOptionList(const char* key, const char* list);

    PDF* GetHandle() const { return handle; }

private:
    PDF* handle;
};

// The live library instance, or null. Never owns it.
extern KalPDFlib* currentLibrary;

// The error handler given to the library: throws KalPDFlibException with
// the error type; never returns to the library.
extern "C" void PDFlibErrorHandler(PDF* p, int errorType, const char* message);

#endif  // QUILLON_PDFLIB_BINDING_KAL_PDFLIB_H
