// fuzz_support.h - what the fuzz targets share.
#ifndef QUILLON_FUZZ_FUZZ_SUPPORT_H
#define QUILLON_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// The path of a small document written once per process into the
// temporary directory, for targets that query a fixed document.
const char* SampleDocument();

// Writes `size` bytes to a file of this process in the temporary directory
// and returns its path (the same path on every call).
const std::string& WriteScratchFile(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzsupport

#endif  // QUILLON_FUZZ_FUZZ_SUPPORT_H
