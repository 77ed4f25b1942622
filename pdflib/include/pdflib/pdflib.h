/**
 * @file pdflib.h
 * @brief The PDF library's public C interface.
 *
 * A document is read through path queries ("pages[0]/MediaBox[2]") that
 * answer a type code, a number, a text or a stream's bytes. The library is
 * built on qpdf, but nothing of qpdf shows here: this header compiles as C
 * and as C++ on every platform the tool is built for.
 * @ref using_the_library "Using the library" walks through a whole program.
 *
 * @par Paths
 * A query is `[type:] [length: | pcosid:] path`, the path a root and steps:
 * `/key` (a dictionary entry; `#xx` stands for the byte 0xXX, a `#` not
 * followed by two hexadecimal digits is itself) and `[n]` (an array element
 * from 0). A root is `/key` (an entry of the trailer: `/Root`, `/Info`) or
 * a pseudo object the library makes:
 * - facts about the file: `filename`, `filesize`, `linearized`, `tagged`,
 *   `shrug` (tagged, with a structure tree, not marked as suspect),
 *   `pdfversion` (17 for PDF 1.7, the catalog's /Version counted),
 *   `extensionlevel`,
 *   `pdfversionstring`, `version`, `pcosinterface`, `pcosmode` and
 *   `pcosmodename` (`full` when every object may be read, `restricted` when
 *   an encrypted file was opened without its owner password), and the
 *   conformance claims `pdfa`, `pdfe`, `pdfua`, `pdfvt`, `pdfx`;
 * - `encrypt`, a dictionary about the encryption;
 * - `pages`, an array of the pages;
 * - the document-wide collections, arrays of what every page uses, each
 *   object once: `fonts`, `images`, `templates`, `colorspaces`,
 *   `extgstates`, `patterns`, `shadings`, `properties`, `articles`,
 *   `bookmarks`, and the dictionary `names` of the name trees. An element
 *   of `images`, `templates`, `extgstates`, `patterns` or `shadings` is
 *   the document's object itself, with no key of the library's own: what
 *   lies below `templates[i]` is what lies below that form anywhere else.
 *
 * `type:` asks for the type code (@ref PDF_TYPE_NOTHING when nothing is
 * there), `length:` for the number of elements of an array or entries of a
 * dictionary, `pcosid:` for the object number (-1 for a direct object).
 *
 * @par Pages
 * `pages[i]` is the page dictionary with its inherited entries and
 * the pseudo keys `width` and `height`. A page whose object cannot be read
 * (nested too deep, in a broken object stream, missing) still counts: it
 * has only the inherited entries, the size they give, and the pseudo key
 * `unreadable` (true); no readable page has that key. A page listed twice
 * in the page tree (or under a node listed twice) is two pages, each with
 * what its parents of that listing pass on; a node listed inside itself (a
 * loop) is left out there.
 *
 * @par Fonts
 * `fonts[i]/name` is the font's /BaseFont as UTF-8; a /BaseFont
 * written as a string instead of a name is decoded as a text string
 * (UTF-16 after its byte order mark, else PDFDocEncoding). Names read the
 * same on every road: a stray `#` that qpdf reads as a zero byte is shown
 * as the `#` the file wrote.
 *
 * @par Opening
 * A file whose `%PDF-` header is missing or follows junk is
 * opened as qpdf opens it (a repair among the warnings); only what qpdf
 * cannot open either fails with @ref PDF_E_NOT_PDF.
 *
 * @par Encryption
 * `encrypt/keylen` is the length of the key that decrypts the
 * file (a missing /Length does not make an RC4 key 40 bits);
 * `encrypt/user` is true when the user password opened the file or is
 * empty, never because the owner password is empty.
 *
 * @par Ownership
 * Texts and buffers returned by the library stay the library's.
 * A returned text stays valid at least until the next call of the same
 * function on the same PDF object; a stream buffer until the next
 * PDF_pcos_get_stream() call or the document's close. Every returned buffer
 * has one NUL byte after its counted length. Callers never free them.
 *
 * @par Failure
 * Every error fills the object's error record (PDF_get_errnum(),
 * PDF_get_apiname(), PDF_get_errmsg()) and is raised by calling the error
 * handler given to PDF_new2() with (object, error type, message). The
 * handler may throw a C++ exception through the library; every function is
 * safe for that. Should the handler return, the call returns its failure
 * value (-1, 0, or an empty text). Objects made by PDF_new() have a default
 * handler that prints the message to standard error and ends the process.
 * A successful call leaves the error record as it was. Every function
 * given a null PDF object does nothing and returns its failure value
 * without raising.
 *
 * Under the option `errorpolicy=return`, PDF_open_pdi_document() returns -1
 * and PDF_convert_to_unicode() an empty text with output length 0 on
 * failure, after filling the error record, without calling the handler.
 *
 * @par Threads
 * A PDF object, the documents it opened and everything it hands out belong
 * to one thread at a time: calls on one object must not overlap. Separate
 * objects share no state of the library and may be used from separate
 * threads at once.
 */
#ifndef QUILLON_PDFLIB_H
#define QUILLON_PDFLIB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/**
 * @brief The opaque library object.
 *
 * Made by PDF_new() or PDF_new2(), released by PDF_delete(). It holds the
 * options, the error record, the warnings, the log and the open documents.
 */
typedef struct PDF_s PDF;

/**
 * @brief The error handler: called once for every error the library raises
 * (not for the failures that `errorpolicy=return` returns instead).
 *
 * It may throw a C++ exception (the library unwinds cleanly), end the
 * process, or return, in which case the failing call returns its failure
 * value. It may read the error record (PDF_get_errmsg() ...).
 *
 * @param p the object whose call failed
 * @param errortype the error type (@ref PDF_IOError ... @ref PDF_ValueError)
 * @param msg the message, as PDF_get_errmsg() gives it; valid only during
 *     the call
 */
typedef void (*PDF_error_handler)(PDF* p, int errortype, const char* msg);

/**
 * @brief Allocation hook of PDF_new2(). The library does not use it; pass
 * null.
 * @param p the object
 * @param size the bytes wanted
 * @param caller the name of the function that asks
 * @return the memory, or null
 */
typedef void* (*PDF_alloc_proc)(PDF* p, size_t size, const char* caller);
/**
 * @brief Reallocation hook of PDF_new2(). The library does not use it; pass
 * null.
 * @param p the object
 * @param mem the memory to resize
 * @param size the bytes wanted
 * @param caller the name of the function that asks
 * @return the memory, or null
 */
typedef void* (*PDF_realloc_proc)(PDF* p, void* mem, size_t size,
                                  const char* caller);
/**
 * @brief Release hook of PDF_new2(). The library does not use it; pass null.
 * @param p the object
 * @param mem the memory to release
 */
typedef void (*PDF_free_proc)(PDF* p, void* mem);

/**
 * @brief Type codes: the answer of a `type:` query.
 *
 * A stream is an fstream when its filter chain holds a filter the library
 * does not decode (DCTDecode, JPXDecode, ...); its data then comes as
 * stored.
 */
enum {
    PDF_TYPE_NOTHING = 0,    /**< nothing at the path, or PDF null */
    PDF_TYPE_BOOLEAN = 1,    /**< true or false */
    PDF_TYPE_NUMBER = 2,     /**< an integer or a real number */
    PDF_TYPE_NAME = 3,       /**< a name */
    PDF_TYPE_STRING = 4,     /**< a string */
    PDF_TYPE_ARRAY = 5,      /**< an array or a pseudo array */
    PDF_TYPE_DICTIONARY = 6, /**< a dictionary or a pseudo dictionary */
    PDF_TYPE_STREAM = 7,     /**< a stream whose filters are decoded */
    PDF_TYPE_FSTREAM = 8     /**< a stream given as stored */
};

/**
 * @brief Error types: the handler's second argument.
 *
 * None is a multiple of 256, so a process exit status made from one stays
 * non-zero on every system.
 */
enum {
    PDF_IOError = 2,      /**< a file cannot be read or written */
    PDF_RuntimeError = 3, /**< damaged data that recovery cannot get past */
    PDF_IndexError = 4,   /**< an index or element beyond the end */
    PDF_TypeError = 5,    /**< a value query on an object of another type */
    PDF_SyntaxError = 8,  /**< a malformed option list or path */
    PDF_ValueError = 9    /**< an unknown option, value, handle, key or format */
};

/**
 * @brief Error numbers (PDF_get_errnum()): one per distinct condition,
 * fixed. The error type each comes with is given in brackets.
 */
enum {
    /* option lists */
    PDF_E_OPTION_SYNTAX = 1001,  /**< malformed option list (syntax) */
    PDF_E_OPTION_UNKNOWN = 1002, /**< unknown option key (value) */
    PDF_E_OPTION_VALUE = 1003,   /**< invalid option value (value) */
    PDF_E_LOG_OPEN = 1004,       /**< the log file cannot be opened (I/O) */
    PDF_E_NULL_ARGUMENT = 1005,  /**< a required argument is null (value) */
    PDF_E_UNKNOWN_KEY = 1006,    /**< unknown key of PDF_get_string (value) */
    PDF_E_LOG_WRITE = 1007,      /**< lines of the log were lost (I/O) */
    /* documents */
    PDF_E_FILE_NOT_FOUND = 1101,    /**< no such file (I/O) */
    PDF_E_FILE_UNREADABLE = 1102,   /**< exists but cannot be read (I/O) */
    PDF_E_NOT_PDF = 1103,           /**< not a PDF, even to qpdf (I/O) */
    PDF_E_DAMAGED = 1104,           /**< damaged beyond recovery (I/O) */
    PDF_E_PASSWORD_REQUIRED = 1105, /**< encrypted, no password given (I/O) */
    PDF_E_PASSWORD_WRONG = 1106,    /**< encrypted, wrong password (I/O) */
    PDF_E_FILE_NAME = 1107,   /**< an empty file name (I/O), or one that
                                   holds a NUL or does not convert (value) */
    PDF_E_BAD_HANDLE = 1108,  /**< unknown document handle (value) */
    /* path queries */
    PDF_E_PATH_SYNTAX = 1201,   /**< malformed path (syntax) */
    PDF_E_PATH_RANGE = 1202,    /**< index beyond the end (index) */
    PDF_E_PATH_NOTHING = 1203,  /**< the path leads nowhere (value) */
    PDF_E_WRONG_TYPE = 1204,    /**< the object has another type (type) */
    PDF_E_DAMAGED_DATA = 1205,  /**< damaged data during a query (runtime) */
    PDF_E_STREAM_OPTION = 1206, /**< non-empty stream option list (value) */
    /* text conversion */
    PDF_E_FORMAT_UNKNOWN = 1301, /**< unknown input or output format (value) */
    PDF_E_BAD_TEXT = 1302,       /**< input not valid in its format (value) */
    /* anything else */
    PDF_E_OUT_OF_MEMORY = 1901, /**< memory ran out (runtime) */
    PDF_E_INTERNAL = 1902       /**< an unexpected failure (runtime) */
};

/**
 * @brief Makes a library object with the default error handler, which
 * prints the message to standard error and ends the process with the error
 * type as its exit status.
 * @return the object, owned by the caller (release with PDF_delete()), or
 *     null when memory runs out
 */
PDF* PDF_new(void);

/**
 * @brief Makes a library object with the given error handler.
 * @param errorhandler called on every error; null gives the default handler
 *     of PDF_new()
 * @param allocproc not used; pass null
 * @param reallocproc not used; pass null
 * @param freeproc not used; pass null
 * @param opaque not used; pass null
 * @return the object, owned by the caller (release with PDF_delete()), or
 *     null when memory runs out
 */
PDF* PDF_new2(PDF_error_handler errorhandler, PDF_alloc_proc allocproc,
              PDF_realloc_proc reallocproc, PDF_free_proc freeproc,
              void* opaque);

/**
 * @brief Closes every document still open, ends the log and releases the
 * object. Every text, buffer and warning it handed out goes with it.
 * @param p the object; null is accepted and does nothing
 */
void PDF_delete(PDF* p);

/**
 * @brief A fact about the library.
 * @param p the object
 * @param index not used; pass 0
 * @param key `version`: the library's version and the qpdf version it runs
 *     on, such as "1.0.0 (qpdf 11.3.0)". Any other key is a value error
 *     (@ref PDF_E_UNKNOWN_KEY; null: @ref PDF_E_NULL_ARGUMENT).
 * @return the text, the library's, valid until the next call of this
 *     function; "" on failure
 */
const char* PDF_get_string(PDF* p, int index, const char* key);

/**
 * @brief Sets options of the object.
 *
 * An option list holds key=value pairs separated by blanks; keys compare
 * without regard to ASCII case. A value is a run of non-blank characters
 * or a braced value: up to the matching '}', braces nesting; inside braces
 * a backslash before '{', '}' or '\' makes that character literal, any
 * other backslash is itself. Keys:
 * - `errorpolicy={return|exception}` (exception by default): see
 *   @ref pdflib.h "Failure"
 * - `logging={filename=PATH}` appends a log of every call to PATH; each
 *   line begins with the process id in brackets, so that several processes
 *   may share one file
 * - `logging={disable}` ends the log; an I/O error (@ref PDF_E_LOG_WRITE)
 *   when lines of it could not be written
 * - `SearchPath={FOLDER}` records a resource folder (repeatable)
 * - `pagetree={walk|lazy}`: how documents opened afterwards read their
 *   pages (walk by default). walk: the first page count or page past those
 *   read reads every page through the page tree, its size included. lazy:
 *   the count reads of each page only what tells it from a tree node; the
 *   rest of a page is read when that page is asked for. The pages are the
 *   same either way; with lazy, the warnings about a page's boxes come
 *   when that page is read.
 *
 * @param p the object
 * @param optlist the option list; null is the empty list
 *
 * An invalid list changes nothing and raises a syntax error
 * (@ref PDF_E_OPTION_SYNTAX), a value error (@ref PDF_E_OPTION_UNKNOWN,
 * @ref PDF_E_OPTION_VALUE) or, when the log cannot be opened, an I/O error
 * (@ref PDF_E_LOG_OPEN).
 */
void PDF_set_option(PDF* p, const char* optlist);

/**
 * @brief Opens a document.
 *
 * A file that needed repair opens, the repairs told among the warnings
 * (PDF_get_warning()).
 *
 * @param p the object
 * @param filename the file's name, UTF-8 (a leading byte order mark is
 *     dropped)
 * @param len the name's length in bytes; 0 means NUL-terminated
 * @param optlist may hold `password={...}` (the user or the owner
 *     password) and `filenameformat={utf8|native}`: native takes filename
 *     as the file system's own bytes, opened as they are (a name that does
 *     not read in any code page still names a file)
 * @return a handle from 0 up, valid until PDF_close_pdi_document() or
 *     PDF_delete(); the handle of a closed document may be given out again.
 *     On failure an I/O error (@ref PDF_E_FILE_NOT_FOUND ...
 *     @ref PDF_E_FILE_NAME) or an option error is raised, and the call
 *     returns -1 when the handler returns or under `errorpolicy=return`.
 */
int PDF_open_pdi_document(PDF* p, const char* filename, int len,
                          const char* optlist);

/**
 * @brief Closes a document. Its handle, texts and stream buffer are no
 * longer valid; the warnings about it stay with the object.
 * @param p the object
 * @param doc the handle; an unknown one is a value error
 *     (@ref PDF_E_BAD_HANDLE)
 */
void PDF_close_pdi_document(PDF* p, int doc);

/**
 * @brief A number at a path, or a type code, element count or object
 * number.
 *
 * The path is a printf-style template and its arguments; pass "%s" and the
 * path to keep a path from being read as directives.
 *
 * @param p the object
 * @param doc the document's handle
 * @param path the path template (see @ref pdflib.h "Paths")
 * @param ... the template's arguments
 * @return for `type:` the type code, never raising for the path; for
 *     `length:` the element count (0 when nothing is there); for `pcosid:`
 *     the object number (-1 for a direct object or nothing); else the
 *     number at the path, a boolean as 1 or 0. On failure (a malformed
 *     path, nothing there, another type, damaged data, an unknown handle)
 *     an error is raised and the call returns 0 when the handler returns.
 */
double PDF_pcos_get_number(PDF* p, int doc, const char* path, ...);

/**
 * @brief The text of a name, string, boolean or number at a path, as UTF-8.
 *
 * A string is decoded as a PDF text string (UTF-16 after its byte order
 * mark, else PDFDocEncoding); a number is written in its shortest decimal
 * form, a boolean as "true" or "false". With a `type:`, `length:` or
 * `pcosid:` prefix, the number that PDF_pcos_get_number() gives, as text.
 * A U+0000 in a string stays in the text as a zero byte:
 * PDF_pcos_get_string_length() gives the text's whole byte count.
 *
 * @param p the object
 * @param doc the document's handle
 * @param path the path template, as for PDF_pcos_get_number()
 * @param ... the template's arguments
 * @return the text, the library's, valid until the next call of this
 *     function on the object; on failure an error is raised and the call
 *     returns "" when the handler returns
 */
const char* PDF_pcos_get_string(PDF* p, int doc, const char* path, ...);

/**
 * @brief The byte count of the text the last PDF_pcos_get_string() call
 * returned.
 *
 * A string's text keeps a U+0000 it holds, as a zero byte, which ends it
 * as a C string: this tells where it really ends.
 *
 * @param p the object
 * @return the byte count; 0 after a failed call, or for a null object
 */
int PDF_pcos_get_string_length(PDF* p);

/**
 * @brief The data of a stream at a path: decoded for a stream, as stored
 * (decrypted) for an fstream.
 *
 * Data that goes on past the library's limit (256 MiB) is given up to the
 * limit; PDF_pcos_get_stream_info() tells whether it was cut.
 *
 * @param p the object
 * @param doc the document's handle
 * @param length receives the byte count (0 on failure); null is a value
 *     error (@ref PDF_E_NULL_ARGUMENT)
 * @param optlist must be empty (else @ref PDF_E_STREAM_OPTION)
 * @param path the path template, as for PDF_pcos_get_number()
 * @param ... the template's arguments
 * @return the bytes, the library's, followed by one NUL byte, valid until
 *     the next call of this function on the object or the document's
 *     close; on failure an error is raised and the call returns an empty
 *     buffer (never null) with *length 0 when the handler returns
 */
const unsigned char* PDF_pcos_get_stream(PDF* p, int doc, int* length,
                                         const char* optlist, const char* path,
                                         ...);

/** @brief Flags of PDF_pcos_get_stream_info(). */
enum {
    PDF_STREAM_CUT = 1, /**< the data went on past the library's limit */
    PDF_STREAM_TEXT = 2, /**< non-empty well-formed UTF-8 (a leading byte
                              order mark aside) */
    PDF_STREAM_OVER_BUDGET = 4 /**< cut where the document's decoding
                                    budget ran out */
};

/**
 * @brief What a reader needs of a stream without its data.
 *
 * A stream is read once per document, in little memory whatever its size;
 * later calls answer from what was found then.
 *
 * The stream data one document hands out (this call and
 * PDF_pcos_get_stream(), counted together) is bounded: 1 GiB plus 256
 * bytes for each byte of the file. A stream read past that bound is cut
 * where the bound ran out, and holds @ref PDF_STREAM_OVER_BUDGET beside
 * @ref PDF_STREAM_CUT.
 *
 * @param p the object
 * @param doc the document's handle
 * @param length receives the byte count PDF_pcos_get_stream() would give
 *     (at most the stream limit; 0 on failure); null is a value error
 *     (@ref PDF_E_NULL_ARGUMENT)
 * @param optlist must be empty (else @ref PDF_E_STREAM_OPTION)
 * @param path the path template, as for PDF_pcos_get_number()
 * @param ... the template's arguments
 * @return @ref PDF_STREAM_CUT, @ref PDF_STREAM_TEXT and
 *     @ref PDF_STREAM_OVER_BUDGET or'ed together; on
 *     failure an error is raised and the call returns -1 (and *length 0)
 *     when the handler returns
 */
int PDF_pcos_get_stream_info(PDF* p, int doc, int* length, const char* optlist,
                             const char* path, ...);

/**
 * @brief The keys of the dictionary, stream dictionary or pseudo dictionary
 * at a path, in one question.
 *
 * The answer for a program that would otherwise try a list of keys one
 * `type:` query at a time, most of them answered 0. The keys come as path
 * steps, "/Type/Font/BaseFont". Appending any one step to the path leads to
 * that entry: within a key, the bytes '#', '/', '[' and NUL are written as
 * `#xx` (upper-case hexadecimal digits) and every other byte as itself.
 * The keys the library adds come first (on a page: the inherited entries,
 * then `width` and `height`), then the dictionary's own keys in ascending
 * byte order.
 *
 * Every key under which a "/key" step can find an object is listed: a key
 * that is not listed answers `type:` with 0. An entry whose value is null
 * is left out, but one whose value is a reference is listed without
 * reading the object it names, which may turn out to be missing (its
 * `type:` query then answers 0). Anything else at the path, or nothing,
 * gives "" and *count 0.
 *
 * @param p the object
 * @param doc the document's handle
 * @param count receives the number of keys; -1 (with the text "") when
 *     damaged data keeps the keys from being read: ask them one by one
 * @param path the path template, as for PDF_pcos_get_number()
 * @param ... the template's arguments
 * @return the steps, the library's, valid until the next call of this
 *     function on the object. Like a `type:` query it never raises for the
 *     path: an unknown document handle or a null count is a value error,
 *     after which the call returns "" when the handler returns.
 */
const char* PDF_pcos_get_keys(PDF* p, int doc, int* count, const char* path,
                              ...);

/**
 * @brief The numbers an array at a path holds in itself, in one question.
 *
 * The answer for a program that would otherwise ask the type and then the
 * number of each element of an array (a /BBox, a /Matrix, a destination).
 * Element i is a number written in the array itself (not a reference to a
 * number object) exactly when numbers[i] is 1; values[i] is then what
 * PDF_pcos_get_number() gives for the path of the element, and 0 where
 * numbers[i] is 0. Nothing is read beyond the array: an element that is a
 * reference is left for the caller to ask, since reading it may meet
 * damage or make qpdf warn.
 *
 * A pseudo array (`pages`, `fonts`, ...), anything else at the path, or
 * nothing, gives a count of 0, as does damaged data on the way to the
 * array: ask the elements one by one then.
 *
 * @param p the object
 * @param doc the document's handle
 * @param values receives the values; null is a value error
 *     (@ref PDF_E_NULL_ARGUMENT)
 * @param numbers receives the flags; null is a value error
 * @param path the path template, as for PDF_pcos_get_number()
 * @param ... the template's arguments
 * @return the array's element count, the length of both lists, which are
 *     the library's, valid until the next call of this function on the
 *     object. Like a `type:` query it never raises for the path: an
 *     unknown document handle or a null destination is a value error,
 *     after which the call returns 0 when the handler returns.
 */
int PDF_pcos_get_numbers(PDF* p, int doc, const double** values,
                         const unsigned char** numbers, const char* path, ...);

/**
 * @brief Converts a text into Unicode.
 *
 * Input that is not valid in its format is an error (@ref PDF_E_BAD_TEXT),
 * never a guess.
 *
 * @param p the object
 * @param inputformat "utf8", "utf16", "utf16be", "utf16le" or a code page
 *     name such as "cp932"; an unknown one is @ref PDF_E_FORMAT_UNKNOWN
 * @param inputstring the text
 * @param inputlen its length in bytes; 0: terminated, for the UTF-16
 *     formats by a zero unit (two zero bytes at an even offset)
 * @param outputlen receives the byte count of the result; 0 means no text
 * @param optlist `outputformat={utf8|utf16|utf16be|utf16le}` (utf8 by
 *     default; "utf16" is the machine's byte order) and
 *     `bom={none|add|keep|optimize}` (none by default; keep: when the input
 *     had one; optimize: only when the text holds a non-ASCII character)
 * @return the converted text, the library's, followed by one NUL byte,
 *     valid until the next call of this function on the object; on failure
 *     "" with *outputlen 0 (after the handler, or at once under
 *     `errorpolicy=return`)
 */
const char* PDF_convert_to_unicode(PDF* p, const char* inputformat,
                                   const char* inputstring, int inputlen,
                                   int* outputlen, const char* optlist);

/**
 * @brief The number of warnings about the documents this object opened or
 * tried to open.
 *
 * The warnings are the repairs qpdf made to a damaged file (a rebuilt
 * cross-reference table, an object found at another offset) and data it or
 * the library could not read, in the order they arose. Each distinct
 * warning (object, offset and message) counts once; the first 10,000 are
 * kept. They stay after the document is closed or fails to open, until
 * PDF_delete(). Neither this function nor PDF_get_warning() raises.
 *
 * @param p the object
 * @return the warnings met so far, those beyond the kept ones included
 *     (INT_MAX at most); 0 for a null object
 */
int PDF_get_warning_count(PDF* p);

/**
 * @brief One kept warning.
 * @param p the object
 * @param index the warning's number, from 0
 * @param object when not null, receives the object it concerns
 *     ("object 12 0", "trailer", ..., or "" when none)
 * @param offset when not null, receives its byte offset in the file (-1
 *     when unknown)
 * @return the message, or null past the last kept warning. The texts are
 *     the library's, valid until the next call of this function.
 */
const char* PDF_get_warning(PDF* p, int index, const char** object,
                            long long* offset);

/**
 * @brief The number of the last error (@ref PDF_E_OPTION_SYNTAX ...), 0
 * before any. A successful call does not reset it.
 * @param p the object
 * @return the number
 */
int PDF_get_errnum(PDF* p);

/**
 * @brief The message of the last error, "" before any.
 * @param p the object
 * @return the text, the library's, valid until the next call of this
 *     function
 */
const char* PDF_get_errmsg(PDF* p);

/**
 * @brief The name of the function whose call raised the last error, ""
 * before any.
 * @param p the object
 * @return the text, the library's, valid until the next call of this
 *     function
 */
const char* PDF_get_apiname(PDF* p);

#ifdef __cplusplus
}
#endif

#endif /* QUILLON_PDFLIB_H */
