// fake_pdflib.h - a test double of the PDF library's C interface.
//
// Linked into a test in place of the library (fake_pdflib.cpp defines every
// function of pdflib.h), it serves in-memory documents: object trees that
// a test builds, hostile ones included, without a PDF file. It keeps a log
// of every call with its option list or formatted path, opens the files it
// is told about (with the password it is told), converts text strictly as
// the library does, and raises the errors a test injects through the
// handler given to PDF_new2.
//
// Paths resolve as the library resolves them: a root ("/Key" of the
// trailer, a pseudo name, or any whole path set as a root), then "/key"
// steps into dictionaries and stream dictionaries and "[i]" steps into
// arrays (element i) and dictionaries (the i-th entry in byte order of the
// keys). Objects may refer to each other in cycles; the document owns them.
#ifndef QUILLON_TESTS_SUPPORT_FAKE_PDFLIB_H
#define QUILLON_TESTS_SUPPORT_FAKE_PDFLIB_H

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdflib/pdflib.h"

namespace fakepdf {

struct Object {
    int type = PDF_TYPE_NOTHING;
    double number = 0.0;      // numbers and booleans
    // A number an array holds in itself: PDF_pcos_get_numbers answers it.
    bool direct = false;
    std::string text;         // names, strings; a stream's data
    bool noText = false;      // the string query answers null
    int streamLength = -1;    // the stream length reported; -1: data size
    bool streamCut = false;   // the stream went on past the library's limit
    double id = -1;           // the pcosid answer
    bool failValues = false;  // every value query raises a runtime error
    bool failType = false;    // the type query raises a runtime error
    bool failKeys = false;    // the key listing cannot tell (count -1)
    // The answer of "length:PATH" in place of the count of items or
    // entries (any double, NaN and huge ones included).
    std::optional<double> length;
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
    // A stream (or, with PDF_TYPE_FSTREAM, an fstream) with its data.
    Object* Stream(const std::string& data, const Entries& entries = {},
                   int type = PDF_TYPE_STREAM);

    // A root: "/Root", "/Info" (trailer entries), a pseudo name ("fonts",
    // "pages", ...) or a whole path that answers as it is written.
    void SetRoot(const std::string& name, Object* object);
    Object* Resolve(const std::string& path) const;

    // Every query as the library received it ("keys:" before a key
    // listing's path), when recording; calls are logged in State::calls
    // only then too.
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

// An error the next call of a function raises.
struct Failure {
    int type = 0;  // error type handed to the handler
    int number = 0;
    std::string message;
};

struct State {
    // Every call, "PDF_set_option errorpolicy={return}" and the like.
    std::vector<std::string> calls;
    // The objects of every open document, unless one is served.
    Document document;
    // Files that open: UTF-8 file name -> password ("" for none).
    std::map<std::string, std::string> documents;
    // The next call of the named function raises this error.
    std::map<std::string, Failure> raise;
    bool newGivesNull = false;
    int liveObjects = 0;
    int openDocuments = 0;
};

State& state();
// A fresh state: no call logged, no file, no document served.
void Reset();

// Serves `document` for every file name, whatever the password; null goes
// back to State::documents and State::document. The document stays the
// caller's.
void Install(Document* document);

// Calls recorded for one function, without its name.
std::vector<std::string> CallsOf(const std::string& function);

// The option list `list` parsed as the library parses it: key=value pairs
// separated by blanks; a value is a run of non-blank characters (taken as
// written, no braces allowed) or a braced value (braces nest; a backslash
// before '{', '}' or '\' makes that character literal). `values` receives
// each value with its escapes resolved; `raws`, when given, each braced
// value as written, which is what a nested option list is parsed from.
// False when the list does not parse.
bool ParseOptionList(const std::string& list,
                     std::map<std::string, std::string>* values,
                     std::map<std::string, std::string>* raws = nullptr);

}  // namespace fakepdf

#endif  // QUILLON_TESTS_SUPPORT_FAKE_PDFLIB_H
