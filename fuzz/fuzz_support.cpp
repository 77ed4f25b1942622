#include "fuzz/fuzz_support.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace fuzzsupport {

namespace {

// A page with a font, an array, a string with a control byte and a
// stream: enough structure for paths to lead somewhere.
const char kSample[] =
    "%PDF-1.7\n"
    "1 0 obj << /Type /Catalog /Pages 2 0 R /Names << /Dests 6 0 R >> >> "
    "endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] "
    ">> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R /Resources << /Font << /F1 4 0 R "
    ">> >> /Contents 5 0 R /Annots [<< /Subtype /Text /Contents (a\\tb) >>] "
    ">> endobj\n"
    "4 0 obj << /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Helvetica >> "
    "endobj\n"
    "5 0 obj << /Length 11 >> stream\nBT (x) Tj ET\nendstream endobj\n"
    "6 0 obj << /Names [(a) [3 0 R /Fit]] >> endobj\n"
    "trailer << /Root 1 0 R /Info << /Title <FEFF00410042> >> >>\n"
    "%%EOF\n";

// Removes the files of this process when it ends normally, so that runs
// do not leave them behind in the temporary directory.
class TempFiles {
public:
    ~TempFiles() {
        for (const std::string& path : paths_) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    }
    void Add(const std::string& path) { paths_.push_back(path); }

private:
    std::vector<std::string> paths_;
};

// A name of this process's own, so that runs side by side never share one.
std::string TempPath(const char* name) {
    static const std::string tag = std::to_string(std::random_device{}());
    static TempFiles files;
    std::string path = (std::filesystem::temp_directory_path() /
                        ("quillon-fuzz-" + tag + "-" + name))
                           .string();
    files.Add(path);
    return path;
}

}  // namespace

const char* SampleDocument() {
    // Recovery rebuilds the missing cross-reference table.
    static const std::string path = [] {
        std::string p = TempPath("sample.pdf");
        std::ofstream(p, std::ios::binary) << kSample;
        return p;
    }();
    return path.c_str();
}

const std::string& WriteScratchFile(const std::uint8_t* data,
                                    std::size_t size) {
    static const std::string path = TempPath("input.pdf");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data),
               static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzzsupport
