// A decompression bomb, a few hundred bytes of Flate data that inflate to
// 2 GiB, is reported by the built executable within the library's stream
// cap plus a small margin: the library stops decoding at the cap, and the
// report neither copies nor converts the data it only shows as "..." or
// "(binary)".
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace {

using testsupport::ProcessResult;
using testsupport::RunProcess;

// The library's default cap on decoded stream data (kDefaultStreamLimit in
// the library); the report shows a bomb's length as this many bytes.
constexpr std::uint64_t kStreamCap = std::uint64_t{256} << 20;
// What the program may use beyond the cap: its code and libraries, the
// decoders' buffers and the report's own texts took about 10 MiB when this
// test was written. A second copy of even a quarter of the data, or its
// conversion to text (several times its size), goes far beyond it.
constexpr std::uint64_t kMargin = std::uint64_t{64} << 20;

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
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] "
        "/Contents 4 0 R >>",
        "<< /Length " + std::to_string(data.size()) + " /Filter " + filters +
            " >>\nstream\n" + data + "\nendstream"};
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) +
           "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

#ifndef QUILLON_SANITIZED_BUILD
// The largest peak resident size of the children waited for, in bytes.
std::uint64_t ChildrenPeak() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // KiB
}
#endif

// Reports a one-page document whose content is a bomb of `byte` and checks
// the line of the content, which shows `value`, and the peak memory. The
// peak is the largest of all children so far: each test runs one (ctest
// runs every test in a process of its own).
void ExpectBombReportedWithinTheCap(const std::string& name,
                                    const std::string& data,
                                    const std::string& filters,
                                    const std::string& value) {
    EXPECT_LE(data.size(), 1024u);
    const std::string path =
        std::filesystem::absolute("memory-bomb-" + name + ".pdf").string();
    std::ofstream(path, std::ios::binary) << OnePagePdf(data, filters);

    const ProcessResult r = RunProcess(QUILLON_EXE, {path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" pages[0]/Contents=<7:stream(" +
                         std::to_string(kStreamCap) + ")>" + value + "\n"),
              std::string::npos)
        << r.out;
#ifndef QUILLON_SANITIZED_BUILD
    const std::uint64_t peak = ChildrenPeak();
    EXPECT_LE(peak, kStreamCap + kMargin) << "peak " << (peak >> 20) << " MiB";
    // The measure is the child's: it holds the data decoded up to the cap
    // (half of it is asked for, so that pages reclaimed under memory
    // pressure elsewhere cannot fail the test).
    EXPECT_GE(peak, kStreamCap / 2);
#endif
}

// Three Flate layers bring 2 GiB down to a few hundred bytes.
const char kThreeFlateLayers[] = "[/FlateDecode /FlateDecode /FlateDecode]";

// Zero bytes are well-formed UTF-8: the content has a text, shown as "...".
TEST(StreamCap, TextBombStaysWithinTheCap) {
    ExpectBombReportedWithinTheCap("zeros", Compress(Compress(ZlibBomb(0x00))),
                                   kThreeFlateLayers, "...");
}

// 0xFF is never UTF-8: the content has no text.
TEST(StreamCap, BinaryBombStaysWithinTheCap) {
    ExpectBombReportedWithinTheCap("bytes-ff",
                                   Compress(Compress(ZlibBomb(0xFF))),
                                   kThreeFlateLayers, "(binary)");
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
        "[/FlateDecode /FlateDecode /RunLengthDecode]", "...");
}

}  // namespace
