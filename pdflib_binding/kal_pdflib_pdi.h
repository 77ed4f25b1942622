// kal_pdflib_pdi.h - one open document, read through typed path queries.
//
// Constructing it opens the document, destroying it closes it. Texts come
// back as new heap texts in the active code page, owned by the caller
// (release with the global operator delete, or hold them in a KalText).
// Every query reaches the library through currentLibrary, which must
// outlive the document.
#ifndef QUILLON_PDFLIB_BINDING_KAL_PDFLIB_PDI_H
#define QUILLON_PDFLIB_BINDING_KAL_PDFLIB_PDI_H

#include <cstdint>

#include "pdflib_binding/kal_pdflib_object.h"

// Type codes of path queries.
enum PcosType : int {
    NotDefined = 0,
    Boolean = 1,
    Number = 2,
    Name = 3,
    String = 4,
    Array = 5,
    Dictionary = 6,
    Stream = 7,
    FStream = 8
};

class KalPDFlibPdi : public virtual KalPDFlibObject {
public:
    // fileName is borrowed (it must outlive the document) and in the active
    // code page; an empty or null password opens without one. Throws
    // KalPDFlibException (0x3001 when the document cannot be opened).
    KalPDFlibPdi(const char* fileName, const char* password);
    KalPDFlibPdi(const KalPDFlibPdi&) = delete;
    KalPDFlibPdi& operator=(const KalPDFlibPdi&) = delete;
    ~KalPDFlibPdi() override;

    virtual int Open(const char* password);
    virtual void Close();
    virtual int GetType(const char* path);
    virtual char* GetString(const char* path);
    virtual double GetNumber(const char* path);
    virtual char* GetStream(int* length, const char* path);
    virtual bool GetBoolean(const char* path);
    PDF* Handle() override;

    int GetLength(const char* path);
    int GetPageCount();

private:
    const char* fileName;
    int document;
};

// UTF-8 from the library to a new heap text in the active code page; null
// gives null.
char* PcosTextToAnsi(const char* utf8);
// Stream bytes (read as UTF-8) to a new heap text in the active code page;
// null when the conversion gives no text.
char* PcosStreamToAnsi(const unsigned char* bytes, int count);

#endif  // QUILLON_PDFLIB_BINDING_KAL_PDFLIB_PDI_H
