/*
 * Opens the same document twice through the library, once with pagetree=walk and once with
 * pagetree=lazy, and turns each run into a list of text lines: first the page count, then one line
 * per page for the first `most` pages. Each page line holds the type, any numeric value and the
 * pcos id of a fixed set of page keys, followed by the length of the page's resource dictionary.
 * Compare returns empty when the two lists are equal; otherwise it names the first line where they
 * differ. Each Facts call creates and deletes its own PDF object, so the two runs share no state.
 */
#include "fuzz/page_tree_comparison.h"

#include <cstdio>
#include <string>
#include <vector>

#include "pdflib/pdflib.h"

namespace pagetreecomparison {

namespace {

// What one way tells of the pages, as the report asks for them.
std::vector<std::string> Facts(const std::string& document, bool lazy,
                               std::size_t most) {
    // An empty list means the library object could not be made or the document did not open. When
    // both ways fail alike, Compare sees two empty lists and returns empty.
    std::vector<std::string> facts;
    PDF* p = PDF_new();
    if (p == nullptr) return facts;
    PDF_set_option(p, "errorpolicy=return");
    PDF_set_option(p, lazy ? "pagetree=lazy" : "pagetree=walk");
    const int doc = PDF_open_pdi_document(p, document.c_str(), 0, "");
    if (doc < 0) {
        PDF_delete(p);
        return facts;
    }
    // Prints with %.17g, which is enough digits for two different doubles to give different text.
    auto number = [&](const std::string& path) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g",
                      PDF_pcos_get_number(p, doc, "%s", path.c_str()));
        return std::string(text);
    };
    const double count = PDF_pcos_get_number(p, doc, "length:pages");
    facts.push_back("count " + number("length:pages"));
    // Stops at whichever of `most` and the page count is smaller. With a count of 3 and `most`
    // 200, pages 0 to 2 are listed.
    for (std::size_t i = 0; i < most && static_cast<double>(i) < count; ++i) {
        const std::string page = "pages[" + std::to_string(i) + "]";
        std::string fact = page;
        // Direct boxes and resources of two ancestors share type and id:
        // their contents tell them apart.
        for (const char* key :
             {"", "/width", "/height", "/unreadable", "/MediaBox",
              "/MediaBox[0]", "/MediaBox[1]", "/MediaBox[2]", "/MediaBox[3]",
              "/CropBox", "/CropBox[0]", "/CropBox[1]", "/CropBox[2]",
              "/CropBox[3]", "/Resources", "/Resources/Font",
              "/Resources/XObject", "/Rotate"}) {
            fact += " " + number("type:" + page + key);
            // Only a key typed as a number gets "=value" appended. The empty key makes the path
            // the page itself.
            if (PDF_pcos_get_number(p, doc, "type:%s%s", page.c_str(), key) ==
                    PDF_TYPE_NUMBER) {
                fact += "=" + number(page + key);
            }
            fact += ":" + number("pcosid:" + page + key);
        }
        fact += " " + number("length:" + page + "/Resources");
        facts.push_back(fact);
    }
    PDF_close_pdi_document(p, doc);
    PDF_delete(p);
    return facts;
}

}  // namespace

std::string Compare(const std::string& document, std::size_t most) {
    const std::vector<std::string> walked = Facts(document, false, most);
    const std::vector<std::string> lazy = Facts(document, true, most);
    if (walked == lazy) return "";
    // Runs to the end of the longer list and shows a missing line as "(none)". A page listed by
    // only one way is therefore reported as a difference too.
    for (std::size_t i = 0; i < walked.size() || i < lazy.size(); ++i) {
        const std::string a = i < walked.size() ? walked[i] : "(none)";
        const std::string b = i < lazy.size() ? lazy[i] : "(none)";
        if (a != b) {
            return document + ": the walk gives \"" + a +
                   "\", the lazy walk \"" + b + "\"";
        }
    }
    return document + ": the two differ";
}

}  // namespace pagetreecomparison
