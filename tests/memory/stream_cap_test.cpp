// A decompression bomb, a few hundred bytes of Flate data that inflate to
// 2 GiB, is reported by the built executable in a few megabytes: the
// library stops decoding at its stream cap and measures the data as it
// passes, holding none of it, and the report shows the stream as cut. A
// bomb shared by many pages is decoded once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/pdf_text.h"
#include "tests/support/run_process.h"

namespace {

using testsupport::ProcessResult;
using testsupport::RunProcess;

// The library's default cap on decoded stream data (kDefaultStreamLimit in
// the library); the report shows a bomb as cut after this many bytes.
constexpr std::uint64_t kStreamCap = std::uint64_t{256} << 20;
// What the program may use in all: its code and libraries, the decoders'
// buffers and the report's own texts took about 12 MiB when this test was
// written. Holding even a quarter of the data goes beyond it.
constexpr std::uint64_t kMargin = std::uint64_t{48} << 20;

constexpr std::uint64_t kBombSize = std::uint64_t{2} << 30;
constexpr std::size_t kChunk = std::size_t{1} << 20;

// Raw deflate blocks, not final, that inflate to `count` copies of `byte`.
// A full flush ends them on a byte boundary with no reference to earlier
// data, so copies of them may follow each other.
std::string DeflateRun(unsigned char byte, std::size_t count) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::vector<unsigned char> in(count, byte);
    std::vector<unsigned char> out(deflateBound(&z, count) + 64);
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FULL_FLUSH);
    const std::size_t produced = out.size() - z.avail_out;
    deflateEnd(&z);
    if (status != Z_OK || z.avail_in != 0 || z.avail_out == 0) {
        throw std::runtime_error("deflate did not take the whole run");
    }
    return std::string(reinterpret_cast<const char*>(out.data()), produced);
}

// A zlib stream that inflates to kBombSize copies of `byte`: the same
// flushed run again and again, then an empty final block and the checksum.
std::string ZlibBomb(unsigned char byte) {
    const std::string run = DeflateRun(byte, kChunk);
    const std::vector<unsigned char> chunk(kChunk, byte);
    const uLong runSum = adler32(adler32(0, nullptr, 0), chunk.data(),
                                 static_cast<uInt>(chunk.size()));
    std::string out = "\x78\xDA";
    uLong sum = runSum;
    for (std::uint64_t done = 0; done < kBombSize; done += kChunk) {
        out += run;
        if (done > 0) {
            sum = adler32_combine(sum, runSum, static_cast<z_off_t>(kChunk));
        }
    }
    out += std::string("\x03\x00", 2);  // final block, fixed codes, empty
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((sum >> shift) & 0xFF);
    }
    return out;
}

std::string Compress(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size,
                  reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 9) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(size);
    return out;
}

// A one-page document whose page content is `data` under `filters`.
std::string OnePagePdf(const std::string& data, const std::string& filters) {
    return testsupport::PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] "
         "/Contents 4 0 R >>",
         "<< /Length " + std::to_string(data.size()) + " /Filter " + filters +
             " >>\nstream\n" + data + "\nendstream"});
}

#ifndef QUILLON_SANITIZED_BUILD
// The largest peak resident size of the children waited for, in bytes.
std::uint64_t ChildrenPeak() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // KiB
}
#endif

// The peak memory of the children so far stays within the margin. It is
// the largest of all children: each test runs one (ctest runs every test
// in a process of its own).
void ExpectPeakWithinTheMargin() {
#ifndef QUILLON_SANITIZED_BUILD
    const std::uint64_t peak = ChildrenPeak();
    EXPECT_LE(peak, kMargin) << "peak " << (peak >> 20) << " MiB";
#endif
}

// Reports a one-page document whose content is a bomb and checks the line
// of the content, shown as cut at the cap, and the peak memory.
void ExpectBombReportedWithinTheCap(const std::string& name,
                                    const std::string& data,
                                    const std::string& filters) {
    EXPECT_LE(data.size(), 1024u);
    const std::string path =
        std::filesystem::absolute("memory-bomb-" + name + ".pdf").string();
    std::ofstream(path, std::ios::binary) << OnePagePdf(data, filters);

    const ProcessResult r = RunProcess(QUILLON_EXE, {path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" pages[0]/Contents=<7:stream(" +
                         std::to_string(kStreamCap) + ")>(cut)\n"),
              std::string::npos)
        << r.out;
    ExpectPeakWithinTheMargin();
}

// Three Flate layers bring 2 GiB down to a few hundred bytes.
const char kThreeFlateLayers[] = "[/FlateDecode /FlateDecode /FlateDecode]";

// Zero bytes are well-formed UTF-8: a text, were it not cut.
TEST(StreamCap, TextBombStaysWithinTheCap) {
    ExpectBombReportedWithinTheCap("zeros", Compress(Compress(ZlibBomb(0x00))),
                                   kThreeFlateLayers);
}

// 0xFF is never UTF-8.
TEST(StreamCap, BinaryBombStaysWithinTheCap) {
    ExpectBombReportedWithinTheCap(
        "bytes-ff", Compress(Compress(ZlibBomb(0xFF))), kThreeFlateLayers);
}

// RunLengthDecode hands its output on in pieces of odd sizes, unlike
// Flate's powers of two: the decoded buffer must still not grow past the
// cap (a doubling from an odd size would hold two copies near the end).
TEST(StreamCap, RunLengthBombStaysWithinTheCap) {
    constexpr std::size_t kRuns = (std::size_t{300} << 20) / 128;
    std::string runs;
    runs.reserve(2 * kRuns + 1);
    for (std::size_t i = 0; i < kRuns; ++i) {
        runs += static_cast<char>(129);  // the next byte, 128 times
        runs += 'a';
    }
    runs += static_cast<char>(128);  // end of data
    ExpectBombReportedWithinTheCap(
        "run-length", Compress(Compress(runs)),
        "[/FlateDecode /FlateDecode /RunLengthDecode]");
}

// One image, a bomb, shared by 20 pages: every page shows it, cut, and the
// library decodes it once (its log warns of the cut once), not once per
// path that reaches it.
TEST(StreamCap, SharedBombIsDecodedOnce) {
    constexpr int kPages = 20;
    const std::string data = Compress(Compress(ZlibBomb(0x00)));
    std::string kids;
    for (int i = 0; i < kPages; ++i) kids += std::to_string(4 + i) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " +
            std::to_string(kPages) + " /MediaBox [0 0 200 100] >>",
        "<< /Type /XObject /Subtype /Image /Width 32768 /Height 65536 "
        "/BitsPerComponent 8 /ColorSpace /DeviceGray /Filter " +
            std::string(kThreeFlateLayers) + " /Length " +
            std::to_string(data.size()) + " >>\nstream\n" + data +
            "\nendstream"};
    for (int i = 0; i < kPages; ++i) {
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R "
            "/Resources << /XObject << /Im0 3 0 R >> >> >>");
    }
    const std::filesystem::path folder =
        std::filesystem::absolute("memory-shared-bomb");
    std::filesystem::remove_all(folder);
    const std::string copy =
        testsupport::CopyProgram(QUILLON_EXE, folder.string());
    const std::string path = (folder / "shared-bomb.pdf").string();
    const std::string pdf = testsupport::PdfFromObjects(objects);
    EXPECT_LE(pdf.size(), 4096u);
    testsupport::WriteWholeFile(path, pdf);

    const ProcessResult r = RunProcess(copy, {"-t", path});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string cut =
        "=<7:stream(" + std::to_string(kStreamCap) + ")>(cut)\n";
    EXPECT_NE(r.out.find(" images[0]" + cut), std::string::npos) << r.out;
    for (int i = 0; i < kPages; ++i) {
        EXPECT_NE(r.out.find(" pages[" + std::to_string(i) +
                             "]/Resources/XObject[0]" + cut),
                  std::string::npos)
            << "page " << i;
    }
    const std::string log =
        testsupport::ReadWholeFile((folder / "quillon.log").string());
    const std::string warning =
        "stream data cut at the limit of " + std::to_string(kStreamCap);
    std::size_t warnings = 0;
    for (std::size_t at = log.find(warning); at != std::string::npos;
         at = log.find(warning, at + 1)) {
        ++warnings;
    }
    EXPECT_EQ(warnings, 1u) << log.substr(0, 4000);
    ExpectPeakWithinTheMargin();
}

}  // namespace
