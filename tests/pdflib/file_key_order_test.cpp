// Resource entries in the order the file writes them, whether the objects
// stand in the file or inside object streams, and sorted where the file
// cannot tell.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include <qpdf/QPDFXRefEntry.hh>

#include "tests/pdflib/collections/test_document.h"

namespace collections_test {
namespace {

using Texts = std::vector<std::string>;

const Texts kFileOrder{"Zeta", "Alpha", "Mx", "Z", "A", "InFz", "InFa"};

TEST(KeyOrder, ResourceEntriesFollowTheFile) {
    TestDocument doc(Fixture("coll-key-order.pdf"));
    EXPECT_EQ(KeyTexts(doc.Get("fonts"), "name"), kFileOrder);
    EXPECT_EQ(ObjectNumbers(doc.Get("templates")), (std::vector<int>{30, 31}));
}

// A file whose page and fonts stand in an (unfiltered) object stream,
// found through a cross-reference stream. qpdf's writer sorts keys, so the
// bytes are laid out here.
std::string ObjectStreamFile() {
    const std::vector<std::pair<int, std::string>> packed{
        {3,
         "<< /Type /Page /Parent 2 0 R /Resources << /Font << /Zeta 10 0 R "
         "/Alpha 11 0 R >> >> >>"},
        {10, "<< /Type /Font /Subtype /Type1 /BaseFont /Zeta >>"},
        {11, "<< /Type /Font /Subtype /Type1 /BaseFont /Alpha >>"},
    };
    std::string header, body;
    for (auto& object : packed) {
        header += std::to_string(object.first) + " " +
                  std::to_string(body.size()) + " ";
        body += object.second + "\n";
    }
    std::string out = "%PDF-1.7\n";
    std::map<int, std::size_t> offsets;
    auto add = [&](int number, const std::string& text) {
        offsets[number] = out.size();
        out += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
    };
    add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 9 9] >>");
    const std::string data = header + body;
    add(5, "<< /Type /ObjStm /N 3 /First " + std::to_string(header.size()) +
               " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
               data + "\nendstream");
    offsets[6] = out.size();
    // Entries of 1 + 4 + 2 bytes: type, offset or stream, generation or
    // index.
    std::string xref;
    auto entry = [&](int type, std::size_t field2, int field3) {
        xref += static_cast<char>(type);
        for (int shift = 24; shift >= 0; shift -= 8)
            xref += static_cast<char>((field2 >> shift) & 0xFF);
        xref += static_cast<char>((field3 >> 8) & 0xFF);
        xref += static_cast<char>(field3 & 0xFF);
    };
    const std::map<int, int> index{{3, 0}, {10, 1}, {11, 2}};
    for (int n = 0; n < 12; ++n) {
        if (offsets.count(n)) {
            entry(1, offsets[n], 0);
        } else if (index.count(n)) {
            entry(2, 5, index.at(n));
        } else {
            entry(0, 0, n == 0 ? 65535 : 0);
        }
    }
    out += "6 0 obj\n<< /Type /XRef /Size 12 /W [1 4 2] /Root 1 0 R /Length " +
           std::to_string(xref.size()) + " >>\nstream\n" + xref +
           "\nendstream\nendobj\nstartxref\n" + std::to_string(offsets[6]) +
           "\n%%EOF\n";
    return out;
}

TEST(KeyOrder, ObjectsInsideObjectStreams) {
    const std::string path = "coll-key-order-objstm.pdf";
    {
        std::ofstream file(path, std::ios::binary);
        file << ObjectStreamFile();
    }
    TestDocument doc(path);
    EXPECT_EQ(KeyTexts(doc.Get("fonts"), "name"), (Texts{"Zeta", "Alpha"}));
    EXPECT_EQ(doc.pdf().getXRefTable().at(QPDFObjGen(3, 0)).getType(), 2);
}

// Bytes before the header: qpdf counts its offsets from the first "%PDF-"
// followed by a version, and so must the reader of key orders, or it
// falls back to sorted order. A decoy "%PDF-" without a version (with a
// copy of the fonts in another order after it) must not shift the offsets.
TEST(KeyOrder, BytesBeforeTheHeader) {
    std::string fixture;
    {
        std::ifstream in(Fixture("coll-key-order.pdf"), std::ios::binary);
        fixture.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const std::string& before :
         {std::string("JUNK BEFORE THE HEADER\n"), std::string("%PDF-x\n"),
          std::string("%PDF-\n%PDF-1.\n%PDF-.4\n"),
          "%PDF-\n" + fixture.substr(fixture.find('\n') + 1)}) {
        SCOPED_TRACE(before.substr(0, 24));
        const std::string path = "coll-key-order-junk.pdf";
        {
            std::ofstream file(path, std::ios::binary);
            file << before << fixture;
        }
        TestDocument doc(path);
        EXPECT_EQ(KeyTexts(doc.Get("fonts"), "name"), kFileOrder);
    }
}

TEST(KeyOrder, KeyOrderWhereTheFileCannotTell) {
    TestDocument doc(Fixture("coll-key-order.pdf"));
    // A key the file does not have: the file's order is not trusted for
    // this dictionary, and every entry is still listed.
    QPDFObjectHandle page = doc.pdf().getAllPages().at(0);
    page.getKey("/Resources")
        .getKey("/Font")
        .replaceKey("/Beta", doc.pdf().getObjectByID(22, 0));
    EXPECT_EQ(KeyTexts(doc.Get("fonts"), "name"),
              (Texts{"Alpha", "A", "Mx", "Zeta", "Z", "InFz", "InFa"}));
}

}  // namespace
}  // namespace collections_test
