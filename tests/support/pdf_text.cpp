/*
 * Builds small PDF texts in memory and reads and writes whole files for tests. PdfFromObjects
 * numbers the objects from 1 and records each one's byte offset as it appends it, then writes a
 * cross-reference table and a trailer whose startxref gives the table's own offset.
 */
#include "tests/support/pdf_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string PdfFromObjects(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // An empty object keeps offset 0, which the table below writes as a free entry, so its
        // number stays unused.
        offsets.push_back(objects[i].empty() ? 0 : pdf.size());
        if (objects[i].empty()) continue;
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The table starts at object 0, so it holds one entry more than there are objects: two objects
    // give "0 3".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) +
           "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        if (offset == 0) {
            std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
        } else {
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        }
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string CopyProgram(const std::string& program, const std::string& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    const fs::path source(program);
    const fs::path copy = fs::path(folder) / source.filename();
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    // The key list must sit beside the program, or copy_file throws.
    fs::copy_file(source.parent_path() / "pdf_key.txt",
                  fs::path(folder) / "pdf_key.txt",
                  fs::copy_options::overwrite_existing);
    return copy.string();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void WriteWholeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testsupport
