// kal_object.h - the root of the class foundation.
//
// Every foundation class derives from KalObject virtually, so a class with
// two foundation bases holds one KalObject.
#ifndef QUILLON_FOUNDATION_KAL_OBJECT_H
#define QUILLON_FOUNDATION_KAL_OBJECT_H

#include <cstdint>

class KalObject {
public:
    KalObject() = default;
    KalObject(const KalObject&) = default;
    KalObject& operator=(const KalObject&) = default;

    // Three fixed values of the frame; nothing in the tool asks for them.
    virtual std::int32_t Constant1() const;
    virtual std::int32_t Constant2() const;
    virtual std::int32_t Constant3() const;
    virtual ~KalObject();
};

#endif  // QUILLON_FOUNDATION_KAL_OBJECT_H
