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

    // Copies `src` into `dest`, a field of `capacity` bytes, terminated. A
    // text that fits capacity - 1 bytes is copied unchanged, byte for byte.
    // A longer one is cut to the longest prefix of whole characters of the
    // active code page that fits: a UTF-8 sequence on a UTF-8 system, a
    // Shift-JIS pair (lead byte 0x81-0x9F or 0xE0-0xFC) on a code page 932
    // system, a byte elsewhere; a malformed sequence counts byte by byte.
    // Returns `dest`, or null (writing nothing) when `dest` or `src` is
    // null. A capacity of 0 writes nothing.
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
