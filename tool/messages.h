// messages.h - the tool's own Japanese messages, each kept once, handed out
// in the active code page (code page 932 bytes on a 932 system, UTF-8 on a
// UTF-8 system).
#ifndef QUILLON_TOOL_MESSAGES_H
#define QUILLON_TOOL_MESSAGES_H

#include <string>

namespace messages {

// A message format applied to its arguments (printf rules), whole
// whatever its length.
std::string Format(const char* format, ...);

// Converts every message into the active code page. Called once at start,
// so that the crash hook never has to convert anything; a getter called
// before it prepares the messages itself. Calling it again converts anew
// (after the code page changed).
void Prepare();

// printf format with the key file path: the key file cannot be opened.
const char* KeyFileCannotOpen();
// The key list holds no key.
const char* KeysCannotLoad();
// printf format with the key count and the key file path, newline ended.
const char* KeysLoaded();
// printf format with the key file path and the limit (unsigned): the key
// file holds more keys than the list can count.
const char* TooManyKeys();
// The notice for a dictionary under which nothing was found.
const char* NothingFoundBelow();
// The same notice as UTF-8, whatever the code page.
const char* NothingFoundBelowUtf8();
// The crash hook's message.
const char* InternalError();
// printf format with the switch as written ("-p"), the value's length
// (unsigned long) and the limit (unsigned): a value longer than its field.
const char* ValueTooLong();
// printf format with the length (unsigned long) and the limit (unsigned): a
// bare document name longer than its field.
const char* DocumentNameTooLong();
// printf format with the length (unsigned long) and the limit (unsigned):
// the executable's folder does not fit its field.
const char* FolderTooLong();
// printf format with the length (unsigned long) and the limit (unsigned):
// the default key file path beside the executable does not fit its field.
const char* DefaultKeyFileTooLong();
// The same message as UTF-8.
const char* InternalErrorUtf8();

}  // namespace messages

#endif  // QUILLON_TOOL_MESSAGES_H
