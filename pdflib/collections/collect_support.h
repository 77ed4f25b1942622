// collect_support.h - small helpers shared by the collection builders:
// object identity for "each object once", guarded reads of damaged data,
// and PDF names turned into text.
//
// Internal to the library.
#ifndef QUILLON_PDFLIB_COLLECT_SUPPORT_H
#define QUILLON_PDFLIB_COLLECT_SUPPORT_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdflib/damage.h"

namespace pdflib {

// The identity of an object: object number and generation of an indirect
// object in `indirect` (true returned), else the direct object's address.
bool IdentityOf(QPDFObjectHandle object, std::uint64_t& indirect,
                const void*& direct);

// Remembers objects already taken: an indirect object by its object
// number and generation, a direct object by the object itself, so that a
// direct object is taken once per place it stands in the file.
class IdentitySet {
public:
    // True when `object` was not in the set yet (it is now).
    bool Insert(QPDFObjectHandle object);
    // Whether `object` is in the set.
    bool Contains(QPDFObjectHandle object) const;

private:
    std::unordered_set<std::uint64_t> indirect_;
    std::unordered_set<const void*> direct_;
};

// Runs `read` and swallows what qpdf throws for damaged data (IsDamage), so
// that one unreadable entry leaves the rest of a collection intact; out of
// memory goes on to the caller.
template <typename Read>
void Guarded(Read&& read) {
    try {
        read();
    } catch (const std::exception& e) {
        if (!IsDamage(e)) throw;
    }
}

// The entry `key` (with its leading "/") of a dictionary or a stream's
// dictionary; a null object for anything else, without qpdf's type
// warnings.
QPDFObjectHandle EntryOf(QPDFObjectHandle object, const std::string& key);

// The text of a name without its leading "/", as NameToUtf8 reads it.
// Empty for anything but a name.
std::string NameText(QPDFObjectHandle name);

// A computed text value, carried as a PDF text string.
QPDFObjectHandle TextValue(const std::string& utf8);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_COLLECT_SUPPORT_H
