// Stream data: decoded or raw by filter, the size limit, partial data on
// a decoding fault, the terminating NUL.
#include <gtest/gtest.h>

#include <cstdio>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdflib/library.h"
#include "test_documents.h"

namespace pdflibtest {
namespace {

std::string Deflate(const std::string& data) {
    Pl_Buffer buffer("out");
    Pl_Flate flate("deflate", &buffer, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(data.data()),
                data.size());
    flate.finish();
    auto b = buffer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(b->getBuffer()),
                       b->getSize());
}

// A document whose catalog holds streams /S0, /S1, ... with the given raw
// data and filter names.
std::string StreamDocument(
    const std::string& path,
    const std::vector<std::pair<std::string, std::string>>& streams) {
    QPDF pdf;
    pdf.emptyPDF();
    int i = 0;
    for (const auto& s : streams) {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, s.first);
        if (!s.second.empty()) {
            stream.getDict().replaceKey("/Filter",
                                        QPDFObjectHandle::parse(s.second));
        }

        pdf.getRoot().replaceKey("/S" + std::to_string(i++), stream);
    }
    QPDFWriter writer(pdf, path.c_str());
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    return path;
}

TEST(Stream, DecodedOrAsStoredByFilter) {
    const std::string text = "Hello, stream";
    const std::string deflated = Deflate(text);
    const std::string file = StreamDocument(
        ScratchPath("streams.pdf"), {{text, ""},
                                     {deflated, "/FlateDecode"},
                                     {deflated, "[/Fl]"},
                                     {"48656c6c6f>", "/AHx"},
                                     {"\xff\xd8 not really jpeg", "/DCTDecode"},
                                     {deflated, "[/FlateDecode /DCTDecode]"},
                                     {"x", "/NoSuchFilter"},
                                     {"", ""}});
    Library lib;
    const int doc = lib.Open(file);
    EXPECT_EQ(lib.Type(doc, "/Root/S0"), 7);
    EXPECT_EQ(lib.Stream(doc, "/Root/S0"), text);
    EXPECT_EQ(lib.Type(doc, "/Root/S1"), 7);
    EXPECT_EQ(lib.Stream(doc, "/Root/S1"), text);
    EXPECT_EQ(lib.Stream(doc, "/Root/S2"), text);
    EXPECT_EQ(lib.Stream(doc, "/Root/S3"), "Hello");
    EXPECT_EQ(lib.Type(doc, "/Root/S4"), 8);
    EXPECT_EQ(lib.Stream(doc, "/Root/S4"), "\xff\xd8 not really jpeg");
    EXPECT_EQ(lib.Type(doc, "/Root/S5"), 8);
    EXPECT_EQ(lib.Stream(doc, "/Root/S5"), deflated);  // raw: nothing applied
    EXPECT_EQ(lib.Type(doc, "/Root/S6"), 8);
    EXPECT_EQ(lib.Stream(doc, "/Root/S7"), "");

    int length = -1;
    const unsigned char* data =
        PDF_pcos_get_stream(lib, doc, &length, "", "%s", "/Root/S0");
    EXPECT_EQ(data[length], 0);  // one NUL after the data
    EXPECT_THROW(PDF_pcos_get_stream(lib, doc, &length, "keepfilter=true", "%s",
                                     "/Root/S0"),
                 LibraryError);
    EXPECT_EQ(PDF_get_errnum(lib), PDF_E_STREAM_OPTION);
}

// Crypt filters, which qpdf drops when it writes a file, written by hand.
TEST(Stream, CryptFiltersDecideByName) {
    Library lib;
    const int doc = lib.Open(Fixture("lib-filters.pdf"));
    EXPECT_EQ(lib.Type(doc, "/Root/Identity"), 7);
    EXPECT_EQ(lib.Stream(doc, "/Root/Identity"), "plain");
    EXPECT_EQ(lib.Type(doc, "/Root/Named"), 8);
    EXPECT_EQ(lib.Type(doc, "/Root/Chain"), 8);
    EXPECT_EQ(lib.Type(doc, "/Root/NotAName"), 8);
}

TEST(Stream, ADecompressionBombStopsAtTheLimit) {
    const std::string bomb(std::size_t{16} << 20, '\0');  // 16 MiB of zeros
    const std::string file = StreamDocument(ScratchPath("bomb.pdf"),
                                            {{Deflate(bomb), "/FlateDecode"}});
    Library lib;
    pdflib::SetStreamLimit(lib, 1 << 20);
    PDF_set_option(
        lib, ("logging={filename=" + ScratchPath("bomb.log") + "}").c_str());
    const int doc = lib.Open(file);
    const std::string data = lib.Stream(doc, "/Root/S0");
    EXPECT_EQ(data.size(), std::size_t{1} << 20);
    EXPECT_NE(ReadFile(ScratchPath("bomb.log")).find("cut at the limit"),
              std::string::npos);
}

// qpdf's predictor decoders hold two rows of the size the parameters ask
// for: a few bytes naming 500 million columns would take a gigabyte before
// any data. Such a stream is a decoding fault with nothing decoded; sane
// parameters still decode.
TEST(Stream, HugePredictorRowsAreNotDecoded) {
    QPDF pdf;
    pdf.emptyPDF();
    const std::string rows =
        std::string("\x00", 1) + "abcd" + std::string("\x00", 1) + "efgh";
    const char* parms[] = {
        "<< /Predictor 12 /Columns 500000000 >>",
        "[<< /Predictor 2 /Colors 3 /Columns 4000000000000 >>]",
        "<< /Predictor 12 /Columns 4 >>",
    };
    for (int i = 0; i < 3; ++i) {
        QPDFObjectHandle stream =
            QPDFObjectHandle::newStream(&pdf, Deflate(rows));
        stream.getDict().replaceKey("/Filter",
                                    QPDFObjectHandle::newName("/FlateDecode"));
        stream.getDict().replaceKey("/DecodeParms",
                                    QPDFObjectHandle::parse(parms[i]));
        pdf.getRoot().replaceKey("/S" + std::to_string(i), stream);
    }
    const std::string file = ScratchPath("predictor.pdf");
    QPDFWriter writer(pdf, file.c_str());
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();

    Library lib;
    const std::string log = ScratchPath("predictor.log");
    PDF_set_option(lib, ("logging={filename=" + log + "}").c_str());
    const int doc = lib.Open(file);
    EXPECT_EQ(lib.Stream(doc, "/Root/S0"), "");
    EXPECT_EQ(lib.Stream(doc, "/Root/S1"), "");
    EXPECT_EQ(lib.Stream(doc, "/Root/S2"), "abcdefgh");
    EXPECT_NE(ReadFile(log).find("predictor rows are too long"),
              std::string::npos);
}

TEST(Stream, ADecodingFaultGivesTheDataBeforeIt) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
    std::string deflated = Deflate(text);
    // Damage the second half of the compressed data.
    for (std::size_t i = deflated.size() / 2; i < deflated.size(); ++i)
        deflated[i] = '\xff';
    const std::string file = StreamDocument(ScratchPath("broken-flate.pdf"),
                                            {{deflated, "/FlateDecode"}});
    Library lib;
    const int doc = lib.Open(file);
    const std::string data = lib.Stream(doc, "/Root/S0");
    EXPECT_GT(data.size(), 0u);
    EXPECT_LT(data.size(), text.size());
    // What came before the damaged part is intact.
    ASSERT_GT(data.size(), 1000u);
    EXPECT_EQ(data.compare(0, 1000, text, 0, 1000), 0);
}

// Streams read again come from memory: the same data whatever was read in
// between, cut anew when the limit changes, and a damaged stream decoded
// (and its warning logged) on every read.
TEST(Stream, ReadingAgainGivesTheSameDataAndWarnings) {
    std::vector<std::pair<std::string, std::string>> streams;
    std::vector<std::string> texts;
    for (int i = 0; i < 70; ++i) {  // more than the cache keeps
        texts.push_back("stream number " + std::to_string(i) +
                        std::string(static_cast<std::size_t>(i), 'x'));
        streams.emplace_back(Deflate(texts.back()), "/FlateDecode");
    }
    std::string broken = Deflate(std::string(50000, 'b'));
    for (std::size_t i = broken.size() / 2; i < broken.size(); ++i)
        broken[i] = '\xff';
    streams.emplace_back(broken, "/FlateDecode");
    const std::string file = StreamDocument(ScratchPath("reread.pdf"), streams);
    const std::string log = ScratchPath("reread.log");
    std::remove(log.c_str());

    Library lib;
    PDF_set_option(lib, ("logging={filename=" + log + "}").c_str());
    const int doc = lib.Open(file);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 70; i += (round == 1 ? 7 : 1)) {
            const std::string path = "/Root/S" + std::to_string(i);
            EXPECT_EQ(lib.Stream(doc, path), texts[static_cast<std::size_t>(i)])
                << path;
        }
    }
    pdflib::SetStreamLimit(lib, 8);
    EXPECT_EQ(lib.Stream(doc, "/Root/S69"), texts[69].substr(0, 8));
    pdflib::SetStreamLimit(lib, 1 << 20);
    EXPECT_EQ(lib.Stream(doc, "/Root/S69"), texts[69]);

    // The damaged stream's warnings (qpdf's or ours) come with every read.
    auto warnings = [&log] {
        const std::string text = ReadFile(log);
        std::size_t count = 0;
        for (std::size_t at = text.find("warning"); at != std::string::npos;
             at = text.find("warning", at + 1)) {
            ++count;
        }
        return count;
    };
    const std::size_t before = warnings();
    const std::string first = lib.Stream(doc, "/Root/S70");
    const std::size_t once = warnings() - before;
    EXPECT_GT(once, 0u);
    EXPECT_EQ(lib.Stream(doc, "/Root/S70"), first);
    EXPECT_EQ(warnings() - before, 2 * once);
}

}  // namespace
}  // namespace pdflibtest
