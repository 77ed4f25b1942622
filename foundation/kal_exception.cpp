/*
 * Each exception holds its own heap copy of its message, made by KalAllocator::Duplicate. Copying,
 * assignment and destruction keep that single owner and release the text with the global operator
 * delete.
 */
#include "foundation/kal_exception.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "foundation/kal_allocator.h"

KalException::KalException(std::int32_t code_, const char* message_,
                           std::int32_t detail_)
    : message(KalAllocator::Duplicate(message_)),
      code(code_),
      detail(detail_) {}

KalException::KalException(std::int32_t code_, std::int32_t sizeHint,
                           const char* format, ...)
    : message(nullptr), code(code_), detail(0) {
    if (format == nullptr) return;
    const std::size_t hint =
        sizeHint > 0 ? static_cast<std::size_t>(sizeHint) : 0;
    // A sizeHint of 10 gives 22 zero-filled bytes, so at most 21 characters; a negative hint gives
    // 2 bytes and 1 character. KalText frees the scratch buffer once it has been duplicated.
    KalText scratch(KalAllocator::AllocateText(2 * (hint + 1)));
    va_list arguments;
    va_start(arguments, format);
    // Bounded: a text longer than the scratch buffer is cut there.
    std::vsnprintf(scratch.get(), 2 * (hint + 1), format, arguments);
    va_end(arguments);
    message = KalAllocator::Duplicate(scratch.get());
}

KalException::KalException(const KalException& other)
    : KalObject(other),
      message(KalAllocator::Duplicate(other.Message())),
      code(other.Code()),
      detail(other.Detail()) {}

KalException& KalException::operator=(const KalException& other) {
    if (this != &other) {
        // The copy is made before the old text is released, so a failing allocation leaves this
        // exception unchanged.
        KalText copy(KalAllocator::Duplicate(other.Message()));
        ::operator delete(message);
        message = copy.release();
        code = other.Code();
        detail = other.Detail();
    }
    return *this;
}

KalException::~KalException() {
    ::operator delete(message);
    message = nullptr;
}

const char* KalException::Message() const { return message; }
std::int32_t KalException::Code() const { return code; }
std::int32_t KalException::Detail() const { return detail; }
