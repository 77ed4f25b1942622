// fake_document.h - an in-memory document served through a test-only
// implementation of the PDF library's C interface (fake_pdflib.cpp), so
// that the report can be tested against exact object trees, hostile ones
// included, without a PDF file.
//
// Paths resolve as the real library resolves them: a root ("/Key" of the
// trailer or a pseudo name), then "/key" steps into dictionaries and stream
// dictionaries and "[i]" steps into arrays (element i) and dictionaries
// (the i-th entry in byte order of the keys). Objects may refer to each
// other in cycles; the document owns them all.
#ifndef QUILLON_TESTS_REPORT_FAKE_DOCUMENT_H
#define QUILLON_TESTS_REPORT_FAKE_DOCUMENT_H

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fake {

struct Object {
    int type = 0;
    double number = 0.0;      // numbers and booleans
    std::string text;         // names, strings; a stream's data
    bool noText = false;      // the string query answers null
    int streamLength = -1;    // the stream length reported; -1: data size
    bool streamCut = false;   // the stream went on past the library's limit
    double id = -1;           // the pcosid answer
    bool failValues = false;  // every value query raises a runtime error
    bool failType = false;    // the type query raises a runtime error
    bool failKeys = false;    // the key listing cannot tell (count -1)
    std::map<std::string, Object*> entries;  // dictionaries and streams
    std::vector<Object*> items;              // arrays
};

using Entries = std::vector<std::pair<std::string, Object*>>;

class Document {
public:
    Object* Make(int type);
    Object* Number(double value);
    Object* Boolean(bool value);
    Object* Name(const std::string& value);
    Object* String(const std::string& value);
    Object* Array(const std::vector<Object*>& items);
    Object* Dict(const Entries& entries);
    // A stream (type 7) or an fstream (type 8) with its data.
    Object* Stream(const std::string& data, const Entries& entries = {},
                   int type = 7);

    // A root: "/Root", "/Info" (trailer entries) or a pseudo name
    // ("fonts", "pages", ...).
    void SetRoot(const std::string& name, Object* object);
    Object* Resolve(const std::string& path) const;

    // Every query as the library received it, when recording.
    bool recordQueries = true;
    std::vector<std::string> queries;
    int closeCount = 0;
    // The byte count of every counted text (stream content; a file name is
    // terminated) the library was asked to convert.
    std::vector<std::size_t> convertedSizes;

private:
    std::map<std::string, Object*> roots_;
    std::vector<std::unique_ptr<Object>> owned_;
};

// The document that the fake library opens, whatever the file name; null
// makes every open fail.
void Install(Document* document);

}  // namespace fake

#endif  // QUILLON_TESTS_REPORT_FAKE_DOCUMENT_H
