// kal_exception.h - the foundation's general exception: an error code, a
// message and a detail value, carried from where a failure is found to the
// application's Run, which prints the message and returns the code.
//
// Thrown by value, caught by reference. Every exception owns its message
// exclusively: constructors store a fresh copy of exactly the text's length.
#ifndef QUILLON_FOUNDATION_KAL_EXCEPTION_H
#define QUILLON_FOUNDATION_KAL_EXCEPTION_H

#include <cstdint>

#include "foundation/kal_object.h"

class KalException : public virtual KalObject {
public:
    // Stores a copy of `message` (null stays null).
    KalException(std::int32_t code, const char* message, std::int32_t detail);
    // Formats `format` by the printf rules into a scratch buffer of
    // 2 * (sizeHint + 1) bytes; a longer text is cut there. A null format
    // leaves the message null. detail is 0.
    KalException(std::int32_t code, std::int32_t sizeHint, const char* format,
                 ...);
    KalException(const KalException& other);
    KalException& operator=(const KalException& other);
    ~KalException() override;

    // The stored message, possibly null; the exception keeps ownership.
    virtual const char* Message() const;
    std::int32_t Code() const;
    std::int32_t Detail() const;

private:
    char* message;
    std::int32_t code;
    std::int32_t detail;
};

#endif  // QUILLON_FOUNDATION_KAL_EXCEPTION_H
