// kal_file.h - a C stream that closes itself when it goes out of scope.
#ifndef QUILLON_FOUNDATION_KAL_FILE_H
#define QUILLON_FOUNDATION_KAL_FILE_H

#include <cstdio>
#include <memory>

struct KalFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// An open file, or null; never standard input or output, which it would
// close.
using KalFile = std::unique_ptr<std::FILE, KalFileCloser>;

#endif  // QUILLON_FOUNDATION_KAL_FILE_H
