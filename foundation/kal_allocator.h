// kal_allocator.h - heap copies of texts and bounded copies into fixed
// fields.
//
// A heap text handed out by the foundation or the binding belongs to the
// receiver, who releases it with the global operator delete (KalText does
// that).
#ifndef QUILLON_FOUNDATION_KAL_ALLOCATOR_H
#define QUILLON_FOUNDATION_KAL_ALLOCATOR_H

#include <cstdint>
#include <memory>

#include "foundation/kal_object.h"

class KalAllocator : public virtual KalObject {
public:
    KalAllocator() = delete;  // static operations only

    // A new heap copy of `text` with its terminator, or null for null.
    static char* Duplicate(const char* text);

    // Copies the longest prefix of `src` made of whole characters that
    // fits capacity - 1 bytes into `dest` and terminates it. A Shift-JIS
    // double-byte character (lead byte 0x81-0x9F or 0xE0-0xFC) is never
    // split; a lead byte with no second byte is dropped. Returns `dest`,
    // or null (writing nothing) when `dest` or `src` is null. A capacity of
    // 0 writes nothing.
    static char* CopyBounded(char* dest, const char* src,
                             std::uint32_t capacity);

    // Allocates `size` bytes with the global operator new, zero-filled.
    static char* AllocateText(std::size_t size);
};

// Owns a heap text of the foundation or the binding.
struct KalTextDeleter {
    void operator()(char* text) const { ::operator delete(text); }
};
using KalText = std::unique_ptr<char, KalTextDeleter>;

#endif  // QUILLON_FOUNDATION_KAL_ALLOCATOR_H
