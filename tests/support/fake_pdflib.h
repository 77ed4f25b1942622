// fake_pdflib.h - a test double of the PDF library's C interface.
//
// It records every call with its option list or formatted path, answers
// path queries from a table, opens the documents it is told about (with the
// password it is told), converts text as the library would, and raises
// errors through the handler given to PDF_new2.
#ifndef QUILLON_TESTS_BINDING_FAKE_PDFLIB_H
#define QUILLON_TESTS_BINDING_FAKE_PDFLIB_H

#include <map>
#include <string>
#include <vector>

namespace fakepdf {

struct Object {
    int type = 0;       // answer of "type:PATH"
    double number = 0;  // answer of a number query
    std::string text;   // answer of a string query (UTF-8)
    std::string bytes;  // answer of a stream query
    double length = 0;  // answer of "length:PATH"
};

// The answer of PDF_pcos_get_keys for a path: the steps and their count.
struct KeyListing {
    std::string steps;  // "/Type/Font"
    int count = 0;
};

struct Failure {
    int type = 0;  // error type handed to the handler
    int number = 0;
    std::string message;
};

struct State {
    // Every call, "PDF_set_option errorpolicy={return}" and the like.
    std::vector<std::string> calls;
    // Objects of the open document, by path.
    std::map<std::string, Object> objects;
    // Key listings by path; a path without one lists nothing.
    std::map<std::string, KeyListing> keyListings;
    // Documents that open: UTF-8 file name -> password ("" for none).
    std::map<std::string, std::string> documents;
    // The next call of the named function raises this error.
    std::map<std::string, Failure> raise;
    bool newGivesNull = false;
    int liveObjects = 0;
    int openDocuments = 0;
};

State& state();
void Reset();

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

#endif  // QUILLON_TESTS_BINDING_FAKE_PDFLIB_H
