// Fuzz target for option lists, paths and text conversion: the input's
// first line is an option list for PDF_set_option, the rest a path that is
// asked of a small document in every query form, and the whole input is
// converted from each input format.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "pdflib/pdflib.h"

namespace {

struct LibraryError {
    int type;
};

void ThrowingHandler(PDF*, int type, const char*) { throw LibraryError{type}; }

// Each call may raise; the next one must still work.
template <typename Call>
void Guarded(Call call) {
    try {
        call();
    } catch (const LibraryError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string optionList = input.substr(0, lineEnd);
    const std::string path =
        lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1);

    PDF* p = PDF_new2(ThrowingHandler, nullptr, nullptr, nullptr, nullptr);
    if (p == nullptr) return 0;
    Guarded([&] { PDF_set_option(p, optionList.c_str()); });
    Guarded([&] { PDF_set_option(p, "errorpolicy=return"); });

    int doc = -1;
    Guarded([&] {
        doc = PDF_open_pdi_document(p, fuzzsupport::SampleDocument(), 0, "");
    });
    if (doc >= 0) {
        const char* c = path.c_str();
        Guarded([&] { PDF_pcos_get_number(p, doc, "type:%s", c); });
        Guarded([&] { PDF_pcos_get_number(p, doc, "length:%s", c); });
        Guarded([&] { PDF_pcos_get_number(p, doc, "pcosid:%s", c); });
        Guarded([&] { PDF_pcos_get_number(p, doc, "%s", c); });
        Guarded([&] { PDF_pcos_get_string(p, doc, "%s", c); });
        Guarded([&] {
            int length = 0;
            PDF_pcos_get_stream(p, doc, &length, "", "%s", c);
        });
        Guarded([&] {
            int length = 0;
            PDF_pcos_get_stream_info(p, doc, &length, "", "%s", c);
        });
        Guarded([&] { PDF_close_pdi_document(p, doc); });
    }
    for (const char* format : {"utf8", "cp932", "utf16", "utf16le"}) {
        Guarded([&] {
            int length = 0;
            PDF_convert_to_unicode(p, format, input.data(),
                                   static_cast<int>(input.size()), &length,
                                   "outputformat=utf8 bom=optimize");
        });
    }
    PDF_delete(p);
    return 0;
}
