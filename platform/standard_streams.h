// standard_streams.h - standard input, output and error as the program
// finds them at start.
#ifndef QUILLON_PLATFORM_STANDARD_STREAMS_H
#define QUILLON_PLATFORM_STANDARD_STREAMS_H

namespace platform {

struct MissingStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Puts the null device on each of standard input, output and error that
// the program was started without (a closed descriptor), so that no file
// it opens later takes the place, and the writes, of one of them. Says
// which were missing. Call it first, before anything opens a file.
MissingStreams OpenMissingStandardStreams();

}  // namespace platform

#endif  // QUILLON_PLATFORM_STANDARD_STREAMS_H
