// bench_collections - times opening a document and building every
// collection (fonts, images, ..., bookmarks, names), and times
// `qpdf --json` on the same file, and prints both side by side.
//
// Usage: bench_collections FILE [RUNS]   (the best of RUNS, 5 by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdflib/pdflib.h"
#include "tests/support/run_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times one PDF file two ways and prints the best of several runs for each: opening it with the
// library and building all eleven pseudo-name collections, and running `qpdf --json` on it as a
// child process. Each CollectAll call creates its own library handle and frees it when it returns.
// main alternates that call with the qpdf run, keeps the minimum of every figure, and prints the
// ratio of the two totals. Library errors become exceptions through the Throw handler and end in
// main's catch.
double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Any library error ends the run with its message.
void Throw(PDF*, int, const char* message) {
    // The exception reaches main's catch, which prints the message and exits with status 1.
    throw std::runtime_error(message);
}

struct Run {
    double open = 0;     // open and page walk
    double collect = 0;  // every collection
    std::size_t elements = 0;
};

// Through the library's interface, as the tool asks: the first length
// query of a pseudo name builds that collection.
Run CollectAll(const char* path) {
    static const char* const kNames[] = {
        "fonts",    "images",    "colorspaces", "extgstates",
        "patterns", "shadings",  "properties",  "templates",
        "articles", "bookmarks", "names"};
    Run run;
    std::unique_ptr<PDF, void (*)(PDF*)> library(
        PDF_new2(Throw, nullptr, nullptr, nullptr, nullptr), PDF_delete);
    if (!library) throw std::runtime_error("out of memory");
    PDF* p = library.get();
    const auto start = Clock::now();
    const int doc = PDF_open_pdi_document(p, path, 0, "");
    // The page count query forces the page walk, so the walk falls inside the open figure. The
    // count is checked only after the clock stops, so the warning is never timed.
    const double pageCount = PDF_pcos_get_number(p, doc, "length:pages");
    const auto opened = Clock::now();
    for (const char* name : kNames) {
        // A pseudo name's length is its element count, so elements ends as the total over all
        // eleven collections.
        run.elements += static_cast<std::size_t>(
            PDF_pcos_get_number(p, doc, "length:%s", name));
    }
    const auto done = Clock::now();
    PDF_close_pdi_document(p, doc);
    run.open = Seconds(start, opened);
    run.collect = Seconds(opened, done);
    if (pageCount == 0) std::fprintf(stderr, "warning: no pages found\n");
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_collections FILE [RUNS]\n");
        return 2;
    }
    const char* path = argv[1];
    // atoi reads a non-numeric or zero RUNS as 0, which is raised to 1. With no argument, five
    // runs are made.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    try {
        double bestOpen = 1e9, bestCollect = 1e9, bestTotal = 1e9;
        double bestJson = 1e9;
        std::size_t elements = 0;
        std::size_t jsonBytes = 0;
        for (int i = 0; i < runs; ++i) {
            const Run run = CollectAll(path);
            bestOpen = std::min(bestOpen, run.open);
            bestCollect = std::min(bestCollect, run.collect);
            // The best total is the fastest single run's sum. It is not bestOpen plus bestCollect,
            // which could come from two different runs.
            bestTotal = std::min(bestTotal, run.open + run.collect);
            // Every run reads the same file, so the last run's count stands for all of them.
            elements = run.elements;

            const auto start = Clock::now();
            // The qpdf time is taken around the whole child process, its start-up included. The
            // first failure stops the bench with exit status 1.
            testsupport::ProcessResult json =
                testsupport::RunProcess(QPDF_EXECUTABLE, {"--json", path});
            bestJson = std::min(bestJson, Seconds(start, Clock::now()));
            if (json.status != 0) {
                std::fprintf(stderr, "qpdf --json failed: %s\n",
                             json.err.c_str());
                return 1;
            }
            jsonBytes = json.out.size();
        }
        std::printf("document: %s (best of %d runs)\n", path, runs);
        std::printf("%-44s %10s\n", "", "seconds");
        std::printf("%-44s %10.3f\n", "open + page walk", bestOpen);
        std::printf("%-44s %10.3f  (%zu elements)\n", "all eleven collections",
                    bestCollect, elements);
        std::printf("%-44s %10.3f\n", "open + walk + collections", bestTotal);
        std::printf("%-44s %10.3f  (%zu bytes of JSON)\n", "qpdf --json",
                    bestJson, jsonBytes);
        // A value above 1 means the library path took longer than qpdf.
        std::printf("%-44s %10.2f\n", "ratio (ours total / qpdf --json)",
                    bestTotal / bestJson);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_collections: %s\n", e.what());
        return 1;
    }
    return 0;
}
