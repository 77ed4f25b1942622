/*
 * Each accessor returns a fixed literal; KalObject holds no state of its own.
 */
#include "foundation/kal_object.h"

std::int32_t KalObject::Constant1() const { return 0x01000500; }
std::int32_t KalObject::Constant2() const { return 0x00010000; }
std::int32_t KalObject::Constant3() const { return 0x00050000; }
KalObject::~KalObject() = default;
