// The resolver's memory of containers met before, by their identity.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <string>
#include <vector>

#include "pdflib/resolver.h"

namespace pdflib {
namespace {

Position At(QPDFObjectHandle object) {
    Position position;
    position.object = std::move(object);
    return position;
}

// Far more containers than the memory holds: whatever it finds for a
// container is that container's own, never another's that shared its
// slot, and a container still held is found.
TEST(ContainerMemory, FindsOnlyTheContainerItWasGiven) {
    QPDF pdf;
    pdf.emptyPDF();
    std::vector<QPDFObjectHandle> containers;
    for (int i = 0; i < 20000; ++i) {
        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/N", QPDFObjectHandle::newInteger(i));
        // Direct and indirect ones alike.
        containers.push_back(i % 2 == 0 ? dict : pdf.makeIndirectObject(dict));
    }
    ContainerMemory memory;
    for (std::size_t i = 0; i < containers.size(); ++i) {
        ContainerMemory::Entry* entry = memory.For(At(containers[i]));
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->listed) << i;  // nothing of another's
        entry->listed = true;
        entry->count = static_cast<int>(i);
    }
    int kept = 0;
    for (std::size_t i = 0; i < containers.size(); ++i) {
        const ContainerMemory::Entry* entry = memory.Find(At(containers[i]));
        if (entry == nullptr) continue;
        ++kept;
        EXPECT_EQ(entry->count, static_cast<int>(i));
        EXPECT_TRUE(entry->container.isSameObjectAs(containers[i]));
    }
    EXPECT_GT(kept, 100);
    // The last one given is always found, under another handle too.
    const QPDFObjectHandle last = containers.back();
    ASSERT_NE(memory.Find(At(pdf.getObjectByObjGen(last.getObjGen()))),
              nullptr);
    // A container dropped by its owner stays held by the memory, so that
    // no new object can take its address and its entry.
    QPDFObjectHandle held = QPDFObjectHandle::newDictionary();
    memory.For(At(held))->count = -7;
    const void* address = held.getObjectPtr();
    held = QPDFObjectHandle();
    for (int i = 0; i < 1000; ++i) {
        QPDFObjectHandle fresh = QPDFObjectHandle::newDictionary();
        EXPECT_NE(fresh.getObjectPtr(), address);
        const ContainerMemory::Entry* entry = memory.Find(At(fresh));
        EXPECT_TRUE(entry == nullptr || entry->count != -7);
    }
}

// Containers met again after others took their slots (an appearance
// stream under its field, among the forms and under its page): from their
// second meeting on they are kept apart, each with its own entry, up to a
// bound.
TEST(ContainerMemory, KeepsApartAContainerMetAgainAfterLosingItsSlot) {
    QPDF pdf;
    pdf.emptyPDF();
    const auto make = [&](int count) {
        std::vector<QPDFObjectHandle> made;
        for (int i = 0; i < count; ++i) {
            QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
            made.push_back(i % 2 == 0 ? dict : pdf.makeIndirectObject(dict));
        }
        return made;
    };
    // Fewer than the two tables hold together, met three times over.
    const std::vector<QPDFObjectHandle> few = make(3000);
    ContainerMemory memory;
    for (int round = 0; round < 3; ++round) {
        int metBefore = 0;
        for (std::size_t i = 0; i < few.size(); ++i) {
            ContainerMemory::Entry* entry = memory.For(At(few[i]));
            ASSERT_NE(entry, nullptr);
            ASSERT_TRUE(entry->container.isSameObjectAs(few[i]));
            if (entry->listed) {
                EXPECT_EQ(entry->count, static_cast<int>(i)) << round;
                ++metBefore;
            }
            entry->listed = true;
            entry->count = static_cast<int>(i);
        }
        // The second round finds those still in their slots; the third
        // every one.
        const std::size_t found = static_cast<std::size_t>(metBefore);
        if (round == 0) {
            EXPECT_EQ(found, 0u);
        } else if (round == 1) {
            EXPECT_LE(found, ContainerMemory::kSlots);
        } else {
            EXPECT_EQ(found, few.size());
        }
    }
    // Far more than both: what is kept stays within them, and is each
    // container's own.
    const std::vector<QPDFObjectHandle> many = make(20000);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < many.size(); ++i) {
            ContainerMemory::Entry* entry = memory.For(At(many[i]));
            ASSERT_NE(entry, nullptr);
            if (entry->listed) {
                EXPECT_EQ(entry->count, -1 - static_cast<int>(i));
            }
            entry->listed = true;
            entry->count = -1 - static_cast<int>(i);
        }
    }
    std::size_t kept = 0;
    for (const std::vector<QPDFObjectHandle>* all : {&few, &many}) {
        for (const QPDFObjectHandle& container : *all) {
            const ContainerMemory::Entry* entry = memory.Find(At(container));
            if (entry == nullptr) continue;
            ++kept;
            EXPECT_TRUE(entry->container.isSameObjectAs(container));
        }
    }
    EXPECT_LE(kept, ContainerMemory::kSlots + ContainerMemory::kMostMetAgain);
    EXPECT_GT(kept, ContainerMemory::kSlots);
}

// Pseudo objects are made anew for each path: none is kept.
TEST(ContainerMemory, KeepsNoPseudoObject) {
    ContainerMemory memory;
    Position pseudo = Position::Of(Node::MakeDict(QPDFObjectHandle::newDictionary()));
    EXPECT_EQ(memory.For(pseudo), nullptr);
    EXPECT_EQ(memory.Find(pseudo), nullptr);
    EXPECT_EQ(memory.For(Position()), nullptr);
}

// The roots of a document made in memory: its trailer's entries, and no
// pseudo objects.
struct TrailerRoots : RootSource {
    QPDF& pdf;
    explicit TrailerRoots(QPDF& p) : pdf(p) {}
    QPDFObjectHandle Trailer() override { return pdf.getTrailer(); }
    NodePtr Pseudo(const std::string&) override { return nullptr; }
};

// The key of index k in the containers below: "/ka", "/kb", ...
std::string KeyAt(int k) {
    return "/k" + std::string(1, static_cast<char>('a' + k));
}

// Streams named again and again, under keys and by index, in containers
// of their own and shared ones: each path is typed by the filters of the
// stream it reaches, whatever streams the resolver typed before.
TEST(Resolver, TypesEachStreamByItsOwnFilters) {
    QPDF pdf;
    pdf.emptyPDF();
    auto stream = [&](const char* filter) {
        QPDFObjectHandle s = pdf.newStream(std::string("q"));
        if (filter != nullptr) {
            QPDFObjectHandle parsed = QPDFObjectHandle::parse(filter);
            s.getDict().replaceKey("/Filter", parsed);
        }
        return s;
    };
    struct Kind {
        QPDFObjectHandle stream;
        int type;
    };
    const std::vector<Kind> kinds = {
        {stream(nullptr), PDF_TYPE_STREAM},
        {stream("/FlateDecode"), PDF_TYPE_STREAM},
        {stream("/NoSuchDecode"), PDF_TYPE_FSTREAM},
        {stream("[/FlateDecode /NoSuchDecode]"), PDF_TYPE_FSTREAM},
        {stream("[/ASCIIHexDecode /FlateDecode]"), PDF_TYPE_STREAM},
    };
    // Each container names the streams in another order; the last one
    // names a single stream under every key.
    std::vector<QPDFObjectHandle> containers;
    std::vector<std::vector<int>> named;
    for (int c = 0; c < 7; ++c) {
        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        std::vector<int> kindsHere;
        for (int k = 0; k < 12; ++k) {
            const int kind = c == 6 ? 2 : (k * (c + 1) + c) % 5;
            // Keys in byte order, so that index k is key k.
            dict.replaceKey(KeyAt(k), kinds[kind].stream);
            kindsHere.push_back(kind);
        }
        containers.push_back(pdf.makeIndirectObject(dict));
        named.push_back(kindsHere);
    }
    QPDFObjectHandle all = QPDFObjectHandle::newArray(containers);
    pdf.getTrailer().replaceKey("/T", all);

    TrailerRoots roots(pdf);
    Resolver resolver(roots);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t c = 0; c < containers.size(); ++c) {
            for (int k = 0; k < 12; ++k) {
                const std::string container = "/T[" + std::to_string(c) + "]";
                for (const std::string& path :
                     {container + KeyAt(k),
                      container + "[" + std::to_string(k) + "]"}) {
                    const Position* at = nullptr;
                    ASSERT_EQ(resolver.Resolve(path, at),
                              Resolver::Outcome::Found)
                        << path;
                    EXPECT_EQ(TypeOf(*at), kinds[named[c][k]].type) << path;
                }
            }
        }
    }
}

// A stream whose filter list makes qpdf warn as it is read (parameters
// for fewer filters than it names) is read again, and warns again, each
// time a new path reaches it, as it did before types were kept: the
// library's log shows every warning where it came.
TEST(Resolver, ReadsAgainAStreamWhoseFiltersWarn) {
    QPDF pdf;
    pdf.emptyPDF();
    pdf.setSuppressWarnings(true);
    QPDFObjectHandle stream = pdf.newStream(std::string("q"));
    // Objects of the document, as read from a file, that qpdf warns about.
    stream.getDict().replaceKey(
        "/Filter",
        QPDFObjectHandle::parse(&pdf, "[/ASCII85Decode /ASCIIHexDecode]"));
    stream.getDict().replaceKey("/DecodeParms",
                                QPDFObjectHandle::parse(&pdf, "[null]"));
    QPDFObjectHandle holders = QPDFObjectHandle::newArray();
    for (int i = 0; i < 3; ++i) {
        QPDFObjectHandle holder = QPDFObjectHandle::newDictionary();
        holder.replaceKey("/S", stream);
        holders.appendItem(pdf.makeIndirectObject(holder));
    }
    pdf.getTrailer().replaceKey("/T", holders);
    TrailerRoots roots(pdf);
    Resolver resolver(roots);
    std::size_t warnings = pdf.numWarnings();
    for (int i = 0; i < 3; ++i) {
        const Position* at = nullptr;
        const std::string path = "/T[" + std::to_string(i) + "]/S";
        ASSERT_EQ(resolver.Resolve(path, at), Resolver::Outcome::Found);
        EXPECT_EQ(TypeOf(*at), PDF_TYPE_STREAM) << path;
        EXPECT_GT(pdf.numWarnings(), warnings) << path;
        warnings = pdf.numWarnings();
    }
}

}  // namespace
}  // namespace pdflib
