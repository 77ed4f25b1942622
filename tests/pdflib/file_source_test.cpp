// The library's buffered file source against qpdf's own file source: the
// same operations on the same file give the same bytes, positions and
// offsets, across buffer boundaries, line ends and the end of the file.
#include <gtest/gtest.h>
#include <qpdf/FileInputSource.hh>

#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pdflib/file_source.h"
#include "test_documents.h"

namespace pdflibtest {
namespace {

TEST(FileSource, BehavesAsQpdfsOwnFileSource) {
    // 40,000 bytes with runs of \r and \n among them: more than two of the
    // source's buffers.
    std::mt19937 random(1234);
    std::string bytes;
    const char kAlphabet[] = "abc \r\n\r\n";
    for (int i = 0; i < 40000; ++i) bytes += kAlphabet[random() % 8];
    const std::string path = ScratchPath("file-source.bin");
    WriteFile(path, bytes);

    std::FILE* ours = std::fopen(path.c_str(), "rb");
    std::FILE* theirs = std::fopen(path.c_str(), "rb");
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    {
        pdflib::FileSource a(ours, "a");
        FileInputSource b("b", theirs, false);
        const auto size = static_cast<long long>(bytes.size());
        std::vector<char> bufferA(50000), bufferB(50000);
        for (int step = 0; step < 5000; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            switch (random() % 5) {
                case 0: {
                    const long long to = random() % (size + 100);
                    a.seek(to, SEEK_SET);
                    b.seek(to, SEEK_SET);
                    break;
                }
                case 1: {
                    const long long back = random() % (size / 2);
                    a.seek(-back, SEEK_END);
                    b.seek(-back, SEEK_END);
                    break;
                }
                case 2: {
                    const std::size_t n =
                        random() % 4 == 0 ? random() % 45000 : random() % 64;
                    const std::size_t gotA = a.read(bufferA.data(), n);
                    const std::size_t gotB = b.read(bufferB.data(), n);
                    ASSERT_EQ(gotA, gotB);
                    ASSERT_EQ(std::string(bufferA.data(), gotA),
                              std::string(bufferB.data(), gotB));
                    ASSERT_EQ(a.getLastOffset(), b.getLastOffset());
                    if (gotA > 0 && random() % 2 == 0) {
                        a.unreadCh(bufferA[gotA - 1]);
                        b.unreadCh(bufferB[gotB - 1]);
                    }
                    break;
                }
                case 3:
                    ASSERT_EQ(a.findAndSkipNextEOL(), b.findAndSkipNextEOL());
                    break;
                default: {
                    const long long by =
                        static_cast<long long>(random() % 200) - 100;
                    if (a.tell() + by < 0) break;
                    a.seek(by, SEEK_CUR);
                    b.seek(by, SEEK_CUR);
                    break;
                }
            }
            ASSERT_EQ(a.tell(), b.tell());
        }
        // qpdf's line reader and finder, which the repair of a damaged
        // file uses, read through the same calls.
        a.seek(0, SEEK_SET);
        b.seek(0, SEEK_SET);
        for (int line = 0; line < 200; ++line) {
            ASSERT_EQ(a.readLine(300), b.readLine(300));
            ASSERT_EQ(a.tell(), b.tell());
        }
        // A read of nothing in the middle of the file.
        a.seek(100, SEEK_SET);
        b.seek(100, SEEK_SET);
        EXPECT_EQ(a.read(bufferA.data(), 0), b.read(bufferB.data(), 0));
        EXPECT_EQ(a.tell(), b.tell());
        EXPECT_EQ(a.getLastOffset(), b.getLastOffset());
        EXPECT_THROW(a.seek(-1, SEEK_SET), std::runtime_error);
        // A seek past the largest offset throws rather than overflowing
        // the position (a damaged offset near 2^63 - 1), and leaves it.
        const long long most = std::numeric_limits<long long>::max();
        a.seek(10, SEEK_SET);
        EXPECT_THROW(a.seek(most, SEEK_CUR), std::runtime_error);
        EXPECT_THROW(a.seek(most, SEEK_END), std::runtime_error);
        EXPECT_EQ(a.tell(), 10);
        a.seek(most, SEEK_SET);
        EXPECT_EQ(a.read(bufferA.data(), 4), 0u);
    }
    std::fclose(ours);
    std::fclose(theirs);
}

}  // namespace
}  // namespace pdflibtest
