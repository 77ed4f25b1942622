// pdflib_bench - measures the library against qpdf on the bench document.
//
//   pdflib_bench [WORKDIR]      runs everything and prints the figures
//   pdflib_bench walk-library FILE / walk-qpdf FILE
//                               one walk, run as a child to be measured
//   pdflib_bench types-library FILE
//                               the library's part of (a) alone, to profile
//
// (a) one million "type:" queries on children of a just-resolved page
//     dictionary, against the same look-ups done with qpdf directly;
// (b) every page's Resources (two levels), MediaBox and Contents (decoded)
//     through the library, through qpdf directly, and `qpdf --json`, each
//     in a child process under /usr/bin/time for wall time and peak memory.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdflib/pdflib.h"

namespace {

using Clock = std::chrono::steady_clock;

// Compares the library with qpdf on a generated 5,000-page document in two ways. Part (a) times a
// million object-type look-ups in process, and part (b) times whole page walks run as child
// processes under /usr/bin/time. The executable serves as its own child through the walk-library
// and walk-qpdf modes, so each walk starts in a fresh process. Each side folds what it reads into
// a checksum, which keeps every result in use and lets the two sides be compared. main writes the
// document, runs three rounds of (a), then runs (b) once.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Any library error ends the process with status 1, which Measure then reports as a failed run.
void Fail(PDF*, int type, const char* message) {
    std::fprintf(stderr, "library error %d: %s\n", type, message);
    std::exit(1);
}

// Several of these keys, such as CropBox and Nope, are absent from the bench document's pages, so
// missing keys are timed too.
const char* const kKeys[] = {"Type",     "Parent",  "Resources", "Contents",
                             "MediaBox", "CropBox", "Rotate",    "Annots",
                             "Group",    "Nope"};
const int kKeyCount = 10;
// This counts child look-ups only; parent queries come on top, one for every ten.
const int kQueries = 1000000;

// (a), through the library.
// The parent of the children queried: the page as the pseudo object
// pages[i] (inheritance filled in), or as stored, reached through the
// page tree (two levels of a hundred kids each).
std::string Parent(int i, bool stored) {
    // For i = 237 the stored form is /Root/Pages/Kids[2]/Kids[37], which matches the bench
    // document's groups of 100 pages.
    if (!stored) return "pages[" + std::to_string(i) + "]";
    return "/Root/Pages/Kids[" + std::to_string(i / 100) + "]/Kids[" +
           std::to_string(i % 100) + "]";
}

double TypeQueriesLibrary(const std::string& file, long& checksum,
                          bool stored = false) {
    PDF* p = PDF_new2(Fail, nullptr, nullptr, nullptr, nullptr);
    const int doc = PDF_open_pdi_document(p, file.c_str(), 0, "");
    const int pages =
        static_cast<int>(PDF_pcos_get_number(p, doc, "length:pages"));
    // The paths are made beforehand: the figure is the library's cost.
    std::vector<std::string> parents;
    std::vector<std::string> children;
    for (int i = 0; i < pages; ++i) {
        const std::string parent = Parent(i, stored);
        parents.push_back(parent);
        for (const char* key : kKeys) children.push_back(parent + "/" + key);
    }
    const auto start = Clock::now();
    int done = 0;
    // Each visit makes one parent query and ten child queries but counts only the children. The
    // loop therefore stops after exactly 1,000,000 children, which is 100,000 visits or twenty
    // passes over 5,000 pages.
    for (int i = 0; done < kQueries; i = (i + 1) % pages) {
        checksum += static_cast<long>(PDF_pcos_get_number(
            p, doc, "type:%s", parents[static_cast<std::size_t>(i)].c_str()));
        for (int k = 0; k < kKeyCount; ++k, ++done) {
            checksum += static_cast<long>(PDF_pcos_get_number(
                p, doc, "type:%s",
                children[static_cast<std::size_t>(i * kKeyCount + k)].c_str()));
        }
    }
    const double seconds = Seconds(start);
    PDF_delete(p);
    return seconds;
}

// Maps qpdf types onto small codes: null and missing keys give 0. Codes 6 and 7 are the values the
// library walk tests for dictionaries and streams. This shared numbering is what lets the
// checksums be compared.
int TypeCode(QPDFObjectHandle o) {
    switch (o.getTypeCode()) {
        case ot_boolean:
            return 1;
        case ot_integer:
        case ot_real:
            return 2;
        case ot_name:
            return 3;
        case ot_string:
            return 4;
        case ot_array:
            return 5;
        case ot_dictionary:
            return 6;
        case ot_stream:
            return 7;
        default:
            return 0;
    }
}

// (a), with qpdf directly: the same dictionaries, the same keys.
double TypeQueriesQpdf(const std::string& file, long& checksum) {
    QPDF pdf;
    pdf.processFile(file.c_str());
    // Pages are fetched before the clock starts, so only the key look-ups and type checks are
    // timed.
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    std::vector<std::string> keys;
    for (const char* key : kKeys) keys.push_back(std::string("/") + key);
    const auto start = Clock::now();
    int done = 0;
    const int count = static_cast<int>(pages.size());
    for (int i = 0; done < kQueries; i = (i + 1) % count) {
        QPDFObjectHandle page = pages[static_cast<std::size_t>(i)];
        checksum += TypeCode(page);
        for (int k = 0; k < kKeyCount; ++k, ++done) {
            checksum +=
                TypeCode(page.getKey(keys[static_cast<std::size_t>(k)]));
        }
    }
    return Seconds(start);
}

// (b), through the library.
int WalkLibrary(const std::string& file) {
    PDF* p = PDF_new2(Fail, nullptr, nullptr, nullptr, nullptr);
    const int doc = PDF_open_pdi_document(p, file.c_str(), 0, "");
    const int pages =
        static_cast<int>(PDF_pcos_get_number(p, doc, "length:pages"));
    long checksum = 0;
    char path[256];
    for (int i = 0; i < pages; ++i) {
        std::snprintf(path, sizeof path, "pages[%d]/Resources", i);
        // A Resources dictionary is walked two levels down by index. The entries of each
        // dictionary value have their types summed, as WalkQpdf does with getKeys.
        if (PDF_pcos_get_number(p, doc, "type:%s", path) == 6) {
            const int n = static_cast<int>(
                PDF_pcos_get_number(p, doc, "length:%s", path));
            for (int j = 0; j < n; ++j) {
                std::snprintf(path, sizeof path, "pages[%d]/Resources[%d]", i,
                              j);
                if (PDF_pcos_get_number(p, doc, "type:%s", path) != 6) continue;
                const int m = static_cast<int>(
                    PDF_pcos_get_number(p, doc, "length:%s", path));
                for (int k = 0; k < m; ++k) {
                    std::snprintf(path, sizeof path,
                                  "pages[%d]/Resources[%d][%d]", i, j, k);
                    checksum += static_cast<long>(
                        PDF_pcos_get_number(p, doc, "type:%s", path));
                }
            }
        }
        std::snprintf(path, sizeof path, "pages[%d]/MediaBox", i);
        const int boxLength =
            static_cast<int>(PDF_pcos_get_number(p, doc, "length:%s", path));
        for (int j = 0; j < boxLength; ++j) {
            std::snprintf(path, sizeof path, "pages[%d]/MediaBox[%d]", i, j);
            // Each MediaBox entry is read as a number and truncated into the checksum, as WalkQpdf
            // does with getNumericValue.
            checksum +=
                static_cast<long>(PDF_pcos_get_number(p, doc, "%s", path));
        }
        std::snprintf(path, sizeof path, "pages[%d]/Contents", i);
        // Only a single content stream is read. A Contents array is skipped here, and WalkQpdf
        // skips it too.
        if (PDF_pcos_get_number(p, doc, "type:%s", path) == 7) {
            int length = 0;
            // The length the call reports is added, and the stream is fetched with an empty option
            // list.
            PDF_pcos_get_stream(p, doc, &length, "", "%s", path);
            checksum += length;
        }
    }
    PDF_delete(p);
    // The checksum goes to standard output, which Measure discards. Printing it keeps the walk's
    // results in use.
    std::printf("%ld\n", checksum);
    return 0;
}

// Looks the key up on the page, then on each /Parent in turn, up to 100 levels, stopping once the
// chain leaves dictionaries. A key found nowhere yields a null object.
QPDFObjectHandle Inherited(QPDFObjectHandle page, const char* key) {
    for (int depth = 0; depth < 100 && page.isDictionary(); ++depth) {
        QPDFObjectHandle value = page.getKey(key);
        if (!value.isNull()) return value;
        page = page.getKey("/Parent");
    }
    return QPDFObjectHandle::newNull();
}

// (b), with qpdf directly.
int WalkQpdf(const std::string& file) {
    QPDF pdf;
    pdf.processFile(file.c_str());
    long checksum = 0;
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        // Resources and MediaBox are looked up through the parent chain, while Contents is read
        // from the page alone.
        QPDFObjectHandle resources = Inherited(page, "/Resources");
        if (resources.isDictionary()) {
            for (const std::string& key : resources.getKeys()) {
                QPDFObjectHandle sub = resources.getKey(key);
                if (!sub.isDictionary()) continue;
                for (const std::string& name : sub.getKeys()) {
                    checksum += TypeCode(sub.getKey(name));
                }
            }
        }
        QPDFObjectHandle box = Inherited(page, "/MediaBox");
        for (int j = 0; box.isArray() && j < box.getArrayNItems(); ++j) {
            checksum +=
                static_cast<long>(box.getArrayItem(j).getNumericValue());
        }
        QPDFObjectHandle contents = page.getKey("/Contents");
        if (contents.isStream()) {
            // qpdf_dl_specialized decodes the stream's filters before its size is taken.
            checksum += static_cast<long>(
                contents.getStreamData(qpdf_dl_specialized)->getSize());
        }
    }
    std::printf("%ld\n", checksum);
    return 0;
}

struct Measured {
    double seconds = -1;
    long peakKiB = -1;
};

// Runs a command under /usr/bin/time; its standard output is discarded.
Measured Measure(const std::string& command, const std::string& workdir) {
    // One report file in the working directory is reused and is overwritten by each measurement.
    const std::string report = workdir + "/time.txt";
    // The format %e %M writes the elapsed seconds and the peak resident size in KiB on one line.
    // The two reads below take them in that order.
    const std::string line = "/usr/bin/time -f '%e %M' -o '" + report + "' " +
                             command + " > /dev/null";
    Measured m;
    // A non-zero status from the shell line leaves both fields at -1.
    if (std::system(line.c_str()) != 0) return m;
    std::ifstream in(report);
    in >> m.seconds >> m.peakKiB;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    // The child modes are checked first, so a walk child never writes the document or runs (a).
    if (argc == 3 && std::string(argv[1]) == "walk-library")
        return WalkLibrary(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "walk-qpdf")
        return WalkQpdf(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "types-library") {
        long checksum = 0;
        std::printf("%.3f s\n", TypeQueriesLibrary(argv[2], checksum));
        return 0;
    }
    const std::string workdir = argc > 1 ? argv[1] : ".";
    const std::string file = workdir + "/bench-5000.pdf";
    // Paths are single-quoted for the shell. The generator is asked for 5,000 pages, the layout
    // that Parent's two levels of 100 assume.
    if (std::system(
            ("'" + std::string(MAKE_BENCH_DOCUMENT) + "' '" + file + "' 5000")
                .c_str()) != 0) {
        std::fprintf(stderr, "cannot write the bench document %s\n",
                     file.c_str());
        return 1;
    }

    long libraryChecksum = 0;
    long qpdfChecksum = 0;
    // Best of three: the machine may be shared.
    long storedChecksum = 0;
    double library = 1e9;
    double stored = 1e9;
    double direct = 1e9;
    for (int round = 0; round < 3; ++round) {
        // Checksums are reset each round so they reflect a single round, while the times keep the
        // minimum over all three rounds.
        libraryChecksum = storedChecksum = qpdfChecksum = 0;
        library = std::min(library, TypeQueriesLibrary(file, libraryChecksum));
        stored =
            std::min(stored, TypeQueriesLibrary(file, storedChecksum, true));
        direct = std::min(direct, TypeQueriesQpdf(file, qpdfChecksum));
    }
    std::printf(
        "(a) 1,000,000 type: queries on children of a just-resolved page\n");
    std::printf(
        "    library: %.3f s (%.0f ns/query, plus one parent query per 10)\n",
        library, library * 1e9 / kQueries);
    std::printf(
        "    library, page as stored (/Root/Pages/Kids[g]/Kids[k]):"
        " %.3f s (%.0f ns/query)\n",
        stored, stored * 1e9 / kQueries);
    std::printf("    qpdf:    %.3f s (%.0f ns/look-up)\n", direct,
                direct * 1e9 / kQueries);
    // pages[i] answers the inherited MediaBox where qpdf's page has none,
    // so only the stored form's checksum must equal qpdf's.
    std::printf("    ratio:   %.2f x (pages[i]), %.2f x (as stored)%s\n",
                library / direct, stored / direct,
                storedChecksum == qpdfChecksum ? "" : "  (checksums differ!)");
    (void)libraryChecksum;

    // The walk children are this same executable, invoked through argv[0].
    const std::string self = std::string("'") + argv[0] + "'";
    const Measured walkLibrary =
        Measure(self + " walk-library '" + file + "'", workdir);
    const Measured walkQpdf =
        Measure(self + " walk-qpdf '" + file + "'", workdir);
    const Measured json = Measure("qpdf --json '" + file + "'", workdir);
    std::printf(
        "(b) walk of every page's Resources, MediaBox and Contents, 5,000 "
        "pages\n");
    std::printf("    library walk:   %6.2f s  %8ld KiB peak\n",
                walkLibrary.seconds, walkLibrary.peakKiB);
    std::printf("    qpdf direct:    %6.2f s  %8ld KiB peak\n",
                walkQpdf.seconds, walkQpdf.peakKiB);
    std::printf("    qpdf --json:    %6.2f s  %8ld KiB peak\n", json.seconds,
                json.peakKiB);
    // After a failed qpdf run the seconds stay at -1, so the ratio line is printed only when the
    // time is positive.
    if (json.seconds > 0) {
        std::printf("    library / qpdf --json: time %.2f x, memory %.2f x\n",
                    walkLibrary.seconds / json.seconds,
                    static_cast<double>(walkLibrary.peakKiB) /
                        static_cast<double>(json.peakKiB));
    }
    return 0;
}
