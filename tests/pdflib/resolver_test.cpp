// The resolver's memory of containers met before, by their identity.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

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

// Pseudo objects are made anew for each path: none is kept.
TEST(ContainerMemory, KeepsNoPseudoObject) {
    ContainerMemory memory;
    Position pseudo = Position::Of(Node::MakeDict(QPDFObjectHandle::newDictionary()));
    EXPECT_EQ(memory.For(pseudo), nullptr);
    EXPECT_EQ(memory.Find(pseudo), nullptr);
    EXPECT_EQ(memory.For(Position()), nullptr);
}

}  // namespace
}  // namespace pdflib
