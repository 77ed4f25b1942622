// kal_pdflib_pdi.h - one open document, read through typed path queries.
//
// Constructing it opens the document, destroying it closes it. Texts come
// back as new heap texts in the active code page, owned by the caller
// (release with the global operator delete, or hold them in a KalText).
// Every query reaches the library through currentLibrary, which must
// outlive the document.
#ifndef QUILLON_PDFLIB_BINDING_KAL_PDFLIB_PDI_H
#define QUILLON_PDFLIB_BINDING_KAL_PDFLIB_PDI_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdflib/pdflib.h"
#include "pdflib_binding/kal_pdflib_object.h"

class KalPDFlibPdi : public virtual KalPDFlibObject {
public:
    // fileName is borrowed (it must outlive the document) and in the active
    // code page, like the password; an empty or null password opens without
    // one. A name that does not read in the code page is opened by its
    // bytes (under errorpolicy=return; the raising policy reports the
    // conversion). Throws KalPDFlibException (0x3001 when the document
    // cannot be opened).
    KalPDFlibPdi(const char* fileName, const char* password);
    // A text limit that converts every stream.
    static constexpr int kWholeStream = INT_MAX;

    KalPDFlibPdi(const KalPDFlibPdi&) = delete;
    KalPDFlibPdi& operator=(const KalPDFlibPdi&) = delete;
    ~KalPDFlibPdi() override;

    virtual int Open(const char* password);
    virtual void Close();
    // One of the PDF_TYPE_* codes of pdflib.h.
    virtual int GetType(const char* path);
    // The text of a boolean, name or string (null for other types); a zero
    // byte it holds is kept, LastStringLength bytes in all.
    virtual char* GetString(const char* path);
    virtual double GetNumber(const char* path);
    // The stream's content as text, its byte count in *length. A stream
    // longer than textLimit bytes is not converted (that would take several
    // times its size in memory): it answers an empty text when its content
    // would convert, else null, as a converted one does under
    // errorpolicy=return. (Under the raising policy the conversion of bytes
    // that are not UTF-8 raises an error; the judgement never does.)
    virtual char* GetStream(int* length, const char* path,
                            int textLimit = kWholeStream);
    // Whether the stream of the last GetStream went on past the library's
    // size limit: its data, and so its count, were cut there.
    bool LastStreamCut() const { return lastStreamCut; }
    // The byte count of the last text GetStream or GetString gave (a zero
    // byte in it included), and of the last GetUtf8String.
    std::size_t LastStreamTextLength() const { return lastStreamTextLength; }
    std::size_t LastStringLength() const { return lastStringLength; }
    std::size_t LastUtf8Length() const { return lastUtf8Length; }
    // Whether that cut came from the document's decoding budget, spent on
    // the streams read before, rather than from the stream's own size.
    bool LastStreamOverBudget() const { return lastStreamOverBudget; }
    virtual bool GetBoolean(const char* path);
    PDF* Handle() override;

    int GetLength(const char* path);
    // The object number of what lies at `path` (-1 for a direct object),
    // asked in one query; raises where the path is malformed or, in a
    // stand-in library, leads nowhere.
    double GetObjectNumber(const char* path);
    int GetPageCount();
    // The keys of the dictionary or stream at `path` under which an object
    // may lie, as path steps ("/Type/Font"; '#', '/', '[' and NUL of a key
    // written as #xx), their number in *count: -1 when damaged data keeps
    // them from being read, so that every key must be asked. The text is
    // the library's, valid until the next GetKeys; not converted, since
    // the steps are compared with the bytes of the object key list.
    const char* GetKeys(const char* path, int* count);
    // The numbers the array at `path` holds in itself, in one question:
    // the array's element count, with numbers[i] 1 where element i is a
    // number written in the array (values[i] then what GetNumber would
    // give for its path). 0 for a pseudo array or anything else: ask the
    // elements one by one then. The lists are the library's, valid until
    // the next GetNumbers.
    int GetNumbers(const char* path, const double** values,
                   const unsigned char** numbers);

    // The library's own answers, before any conversion into the code page:
    // the UTF-8 text of a boolean, name or string (null for other types),
    // valid until the next such call; a stream's bytes and their count
    // (null for other types), valid until the next stream query.
    const char* GetUtf8String(const char* path);
    const unsigned char* GetStreamBytes(int* length, const char* path);

private:
    // One attempt at opening `name` (UTF-8, or the file system's bytes
    // when `nameOption` says so) with `password`; the document number or
    // -1.
    int OpenWith(PDF* object, const std::string& name,
                 const std::string& nameOption, const std::string& password);

    const char* fileName;
    int document;
    bool lastStreamCut = false;
    bool lastStreamOverBudget = false;
    std::size_t lastStreamTextLength = 0;
    std::size_t lastStringLength = 0;
    std::size_t lastUtf8Length = 0;
};

// UTF-8 from the library to a new heap text in the active code page; null
// gives null.
char* PcosTextToAnsi(const char* utf8);
// The same for `length` bytes that may hold zero bytes: each is kept, the
// text around them converted; the result's byte count in *converted.
char* PcosTextToAnsi(const char* utf8, std::size_t length,
                     std::size_t* converted);
// Stream bytes (read as UTF-8) to a new heap text in the active code page;
// null when the conversion gives no text. More than textLimit bytes are not
// converted: they give an empty text when PcosStreamHasText, else null.
// A zero byte in the stream is kept; the text's byte count in *textLength
// (when given).
char* PcosStreamToAnsi(const unsigned char* bytes, int count,
                       int textLimit = KalPDFlibPdi::kWholeStream,
                       std::size_t* textLength = nullptr);
// Whether the library's conversion of the bytes as UTF-8 gives a text,
// judged without converting: it does for well-formed UTF-8 that holds more
// than a leading byte order mark (which the conversion drops).
bool PcosStreamHasText(const unsigned char* bytes, int count);

#endif  // QUILLON_PDFLIB_BINDING_KAL_PDFLIB_PDI_H
