/*
 * Stores the argument vector it is given and turns switches into the verbose and help flags
 * through the virtual ParseArgument. Main first feeds every stored argument to ParseArgument, then
 * calls the application's Run. ReadOptionsFile feeds file lines to the same interpreter, so its
 * switches set the same flags. FindOption reads the stored arguments directly and does not depend
 * on the flags.
 */
#include "foundation/kal_application.h"

#include <cstdio>
#include <cstring>

#include "foundation/kal_file.h"

namespace {

bool IsSwitchMark(char c) { return c == '-' || c == '/'; }

}  // namespace

KalApplication::KalApplication()
    : verbose(false), help(false), argumentCount(0), arguments(nullptr) {}

KalApplication::KalApplication(std::int32_t count, const char* const* vector)
    : KalApplication() {
    // The application's override is not live yet: this is the frame's own.
    KalApplication::SetArguments(count, vector);
}

KalApplication::~KalApplication() {
    // The qualified call runs the base version, because the derived part is already gone here; it
    // only forgets the count and pointer and frees nothing.
    if (argumentCount != 0) KalApplication::ClearArguments();
}

bool KalApplication::SetArguments(std::int32_t count,
                                  const char* const* vector) {
    if (count < 0 || (count > 0 && vector == nullptr)) return false;
    argumentCount = count;
    arguments = vector;
    return true;
}

void KalApplication::ClearArguments() {
    argumentCount = 0;
    arguments = nullptr;
}

void KalApplication::ReadOptionsFile(const char* path) {
    if (path == nullptr) return;
    KalFile file(std::fopen(path, "r"));
    if (!file) return;
    char piece[2048];
    // A line longer than 2,047 bytes arrives in several pieces, and each piece is parsed as an
    // argument of its own; only the last piece holds the line feed.
    while (std::fgets(piece, sizeof piece, file.get()) != nullptr) {
        char* lineFeed = std::strchr(piece, '\n');
        if (lineFeed != nullptr) {
            *lineFeed = '\0';
            // A CR LF line end arrives whole where text mode keeps it.
            if (lineFeed > piece && lineFeed[-1] == '\r') lineFeed[-1] = '\0';
        }
        if (piece[0] != '\0') ParseArgument(piece);
    }
}

void KalApplication::ParseArguments() {
    for (std::int32_t i = 0; i < argumentCount; ++i) {
        ParseArgument(arguments[i]);
    }
}

void KalApplication::ParseArgument(const char* argument) {
    // Only the first two or three characters are looked at: "/?" sets help, "-v" and "-v3" set
    // verbose, and "-verbose" sets nothing.
    if (argument == nullptr || !IsSwitchMark(argument[0])) return;
    if (argument[1] == '?') {
        help = true;
    } else if (argument[1] == 'v' &&
               (argument[2] == '\0' ||
                (argument[2] >= '0' && argument[2] <= '9'))) {
        verbose = true;
    }
}

std::int32_t KalApplication::Main() {
    ParseArguments();
    return Run();
}

std::int32_t KalApplication::GetArgumentCount() const { return argumentCount; }

const char* KalApplication::GetArgument(std::int32_t index) const {
    if (index < 0 || index >= argumentCount) return nullptr;
    return arguments[index];
}

const char* KalApplication::FindOption(const char* name) const {
    if (name == nullptr) return nullptr;
    const std::size_t nameLength = std::strlen(name);
    for (std::int32_t i = 0; i < argumentCount; ++i) {
        const char* argument = arguments[i];
        if (argument == nullptr || !IsSwitchMark(argument[0])) continue;
        const char* rest = argument + 1;
        // For {"prog", "-out", "a.pdf"} and the name "out", the value is "a.pdf", whatever that
        // argument looks like. A bare "-out" given last is skipped, so a later argument can still
        // match.
        if (std::strcmp(rest, name) == 0) {
            if (i + 1 < argumentCount) return arguments[i + 1];
            continue;
        }
        // The '=' check stops a longer switch from matching: "-outdir=x" does not answer "out".
        if (std::strncmp(rest, name, nameLength) == 0 &&
            rest[nameLength] == '=') {
            return rest + nameLength + 1;
        }
    }
    return nullptr;
}
