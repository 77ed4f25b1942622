// Stand-ins for the functions of the PDF library's C interface that the
// library does not define yet, so that everything linking the binding
// still links. Only the missing ones are compiled (the build lists them in
// library_stand_in_functions.h); the library's own object stays the
// library's, and the stand-ins keep what they need beside it, by address.
//
// They open no document: PDF_open_pdi_document fails with an error record
// saying so, which is what the end-to-end tests recognise and skip on.
#include <map>
#include <string>

#include "library_stand_in_functions.h"
#include "pdflib/pdflib.h"

namespace {

struct Record {
    int errnum = 0;
    std::string apiname;
    std::string errmsg;
    std::string text;
};

Record& RecordOf(PDF* p) {
    static std::map<PDF*, Record> records;
    return records[p];
}

[[maybe_unused]] void Fail(PDF* p, const char* function) {
    Record& record = RecordOf(p);
    record.errnum = 9999;
    record.apiname = function;
    record.errmsg = "this build of the PDF library cannot open documents yet";
}

}  // namespace

extern "C" {

#ifdef STAND_IN_PDF_set_option
void PDF_set_option(PDF*, const char*) {}
#endif

#ifdef STAND_IN_PDF_open_pdi_document
int PDF_open_pdi_document(PDF* p, const char*, int, const char*) {
    Fail(p, "PDF_open_pdi_document");
    return -1;
}
#endif

#ifdef STAND_IN_PDF_close_pdi_document
void PDF_close_pdi_document(PDF*, int) {}
#endif

#ifdef STAND_IN_PDF_pcos_get_number
double PDF_pcos_get_number(PDF* p, int, const char*, ...) {
    Fail(p, "PDF_pcos_get_number");
    return -1;
}
#endif

#ifdef STAND_IN_PDF_pcos_get_string
const char* PDF_pcos_get_string(PDF* p, int, const char*, ...) {
    Fail(p, "PDF_pcos_get_string");
    return "";
}
#endif

#ifdef STAND_IN_PDF_pcos_get_stream
const unsigned char* PDF_pcos_get_stream(PDF* p, int, int* length, const char*,
                                         const char*, ...) {
    Fail(p, "PDF_pcos_get_stream");
    *length = 0;
    return reinterpret_cast<const unsigned char*>("");
}
#endif

#ifdef STAND_IN_PDF_convert_to_unicode
const char* PDF_convert_to_unicode(PDF* p, const char*, const char* input,
                                   int length, int* outputlen, const char*) {
    Record& record = RecordOf(p);
    record.text = length == 0
                      ? std::string(input)
                      : std::string(input, static_cast<std::size_t>(length));
    *outputlen = static_cast<int>(record.text.size());
    return record.text.c_str();
}
#endif

#ifdef STAND_IN_PDF_get_errnum
int PDF_get_errnum(PDF* p) { return RecordOf(p).errnum; }
#endif

#ifdef STAND_IN_PDF_get_errmsg
const char* PDF_get_errmsg(PDF* p) { return RecordOf(p).errmsg.c_str(); }
#endif

#ifdef STAND_IN_PDF_get_apiname
const char* PDF_get_apiname(PDF* p) { return RecordOf(p).apiname.c_str(); }
#endif

}  // extern "C"
