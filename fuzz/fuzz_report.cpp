// Fuzz target for the whole report: the input is written to a file, opened
// through the library and walked as the tool walks a document (default key
// list), twice: once asking each dictionary which keys it holds, once
// trying every key of the list. An error of the library or of the tool is
// an ordinary outcome; a crash, a sanitizer report, a leak, a hang or a
// difference between the two walks' output is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "pdflib/pdflib.h"
#include "fuzz/page_tree_comparison.h"
#include "fuzz/walk_comparison.h"

#ifndef QUILLON_DEFAULT_KEY_LIST
#error "the build names the default key list (tool/pdf_key.txt)"
#endif

// The sanitizer keeps the fault signals to itself: the tool's crash hook
// installs handlers for them, and a fault must reach the sanitizer's
// report (with its stack), not the tool's one-line message.
extern "C" const char* __asan_default_options() {
    return "allow_user_segv_handler=0:handle_segv=2:handle_sigbus=2:"
           "handle_sigfpe=2:handle_sigill=2:handle_abort=2";
}

namespace {

// The walk budget of one input. A document whose paths multiply without
// end would otherwise take the tool's full budget per input; a smaller one
// still reaches every kind of object.
constexpr std::uint64_t kFuzzDumpBudget = 100000;
// Inputs whose page tree lists more pages are not compared. A tree of
// shared nodes lists a page up to the walk's repeat bound (a million
// times); each of the four runs compared would count them all, and each
// listing prints its heading and size after the walk budget ran out: 31 s
// and a gigabyte for a 3.6 KB input, past the fuzzer's timeout.
constexpr double kMostPagesCompared = 2000;

// The page listings under the tree node at `path`, each shared node
// counted once and its count reused (so that a tree of shared nodes costs
// a query per node), a node inside itself counted as nothing; stops adding
// past `most`.
double Listings(PDF* p, int doc, const std::string& path,
                std::map<double, double>& known, std::set<double>& above,
                double most) {
    const double id = PDF_pcos_get_number(p, doc, "pcosid:%s", path.c_str());
    const auto found = known.find(id);
    if (found != known.end()) return found->second;
    if (above.size() > 64 || !above.insert(id).second) return 0;
    double listed = 1;  // a page
    const std::string kids = path + "/Kids";
    if (PDF_pcos_get_number(p, doc, "type:%s", kids.c_str()) ==
        PDF_TYPE_ARRAY) {
        listed = 0;
        const double count =
            PDF_pcos_get_number(p, doc, "length:%s", kids.c_str());
        for (int i = 0; i < count && listed <= most; ++i) {
            listed += Listings(p, doc, kids + "[" + std::to_string(i) + "]",
                               known, above, most);
        }
    }
    above.erase(id);
    known[id] = listed;
    return listed;
}

// Whether the page tree lists more than `most` pages, read through the
// library without walking the listings one by one.
bool ListsMoreThan(const std::string& document, double most) {
    PDF* p = PDF_new();
    if (p == nullptr) return false;
    PDF_set_option(p, "errorpolicy=return");
    bool more = false;
    const int doc = PDF_open_pdi_document(p, document.c_str(), 0, "");
    if (doc >= 0) {
        std::map<double, double> known;
        std::set<double> above;
        if (PDF_pcos_get_number(p, doc, "type:/Root/Pages") ==
            PDF_TYPE_DICTIONARY) {
            more = Listings(p, doc, "/Root/Pages", known, above, most) > most;
        }
        PDF_close_pdi_document(p, doc);
    }
    PDF_delete(p);
    return more;
}

// FNV-1a of the input: picks the flag set an input is compared under, the
// same one each time the input is replayed.
std::uint32_t InputHash(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
    const std::string& path = fuzzsupport::WriteScratchFile(data, size);
    if (ListsMoreThan(path, kMostPagesCompared)) return 0;
    const auto& flagSets = walkcomparison::FlagSets();
    const auto& flags = flagSets[InputHash(data, size) % flagSets.size()];
    // Both walks of the report, the one that asks each dictionary for its
    // keys and the one that tries every key of the list, must print the
    // same bytes; a difference stops the fuzzer on this input.
    const std::string difference = walkcomparison::Compare(
        path, QUILLON_DEFAULT_KEY_LIST, flags, kFuzzDumpBudget);
    if (!difference.empty()) {
        std::fprintf(stderr, "fuzz_report: %s\n", difference.c_str());
        std::abort();
    }
    const std::string pages = pagetreecomparison::Compare(path);
    if (!pages.empty()) {
        std::fprintf(stderr, "fuzz_report: %s\n", pages.c_str());
        std::abort();
    }
    return 0;
}
