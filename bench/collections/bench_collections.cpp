// bench_collections - times opening a document and building every
// collection (fonts, images, ..., bookmarks, names), and times
// `qpdf --json` on the same file, and prints both side by side.
//
// Usage: bench_collections FILE [RUNS]   (the best of RUNS, 5 by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>

#include "pdflib/collections.h"
#include "tests/support/run_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The pages in order with their effective /Resources: a read-only walk of
// the page tree with inheritance and a visited set, as the library does.
void WalkPages(QPDFObjectHandle node, QPDFObjectHandle inherited,
               std::set<QPDFObjGen>& seen, std::vector<QPDFObjectHandle>& pages,
               std::vector<QPDFObjectHandle>& resources) {
    if (!node.isDictionary() || !seen.insert(node.getObjGen()).second) return;
    QPDFObjectHandle own = node.getKey("/Resources");
    if (own.isDictionary()) inherited = own;
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) {
        pages.push_back(node);
        resources.push_back(inherited);
        return;
    }
    for (int i = 0; i < kids.getArrayNItems(); ++i)
        WalkPages(kids.getArrayItem(i), inherited, seen, pages, resources);
}

struct Run {
    double open = 0;     // open and page walk
    double collect = 0;  // every collection
    std::size_t elements = 0;
};

Run CollectAll(const char* path) {
    static const char* const kNames[] = {
        "fonts",    "images",    "colorspaces", "extgstates",
        "patterns", "shadings",  "properties",  "templates",
        "articles", "bookmarks", "names"};
    Run run;
    const auto start = Clock::now();
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path);
    std::vector<QPDFObjectHandle> pages;
    std::vector<QPDFObjectHandle> resources;
    std::set<QPDFObjGen> seen;
    WalkPages(pdf.getRoot().getKey("/Pages"), QPDFObjectHandle(), seen, pages,
              resources);
    const std::size_t pageCount = pages.size();
    pdflib::Collections collections(pdf, std::move(pages),
                                    std::move(resources));
    const auto opened = Clock::now();
    for (const char* name : kNames) {
        pdflib::NodePtr node = collections.Get(name);
        if (node) run.elements += node->elements.size() + node->keys.size();
    }
    const auto done = Clock::now();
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
            bestTotal = std::min(bestTotal, run.open + run.collect);
            elements = run.elements;

            const auto start = Clock::now();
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
        std::printf("%-44s %10.2f\n", "ratio (ours total / qpdf --json)",
                    bestTotal / bestJson);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_collections: %s\n", e.what());
        return 1;
    }
    return 0;
}
