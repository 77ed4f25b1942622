/*
 * pdflib.h - the PDF library's public C interface.
 *
 * A document is read through path queries ("pages[0]/MediaBox[2]") that
 * answer a type code, a number, a text or a stream's bytes. The library is
 * built on qpdf, but nothing of qpdf shows here: this header compiles as C
 * and as C++ on every platform the tool is built for.
 *
 * Pages: "pages[i]" is the page dictionary with its inherited entries and
 * the pseudo keys "width" and "height". A page whose object cannot be read
 * (nested too deep, in a broken object stream, missing) still counts: it
 * has only the inherited entries, the size they give, and the pseudo key
 * "unreadable" (true); no readable page has that key. A page listed twice
 * in the page tree (or under a node listed twice) is two pages, each with
 * what its parents of that listing pass on; a node listed inside itself (a
 * loop) is left out there.
 *
 * Fonts: "fonts[i]/name" is the font's /BaseFont as UTF-8; a /BaseFont
 * written as a string instead of a name is decoded as a text string
 * (UTF-16 after its byte order mark, else PDFDocEncoding). Names read the
 * same on every road: a stray '#' that qpdf reads as a zero byte is shown
 * as the '#' the file wrote.
 *
 * Opening: a file whose "%PDF-" header is missing or follows junk is
 * opened as qpdf opens it (a repair among the warnings); only what qpdf
 * cannot open either fails with PDF_E_NOT_PDF.
 *
 * Encryption: "encrypt/keylen" is the length of the key that decrypts the
 * file (a missing /Length does not make an RC4 key 40 bits);
 * "encrypt/user" is true when the user password opened the file or is
 * empty, never because the owner password is empty.
 *
 * Ownership: texts and buffers returned by the library stay the library's.
 * A returned text stays valid at least until the next call of the same
 * function on the same PDF object; a stream buffer until the next
 * PDF_pcos_get_stream call or the document's close. Every returned buffer
 * has one NUL byte after its counted length. Callers never free them.
 *
 * Failure: every error fills the object's error record (PDF_get_errnum,
 * PDF_get_apiname, PDF_get_errmsg) and is raised by calling the error
 * handler given to PDF_new2 with (object, error type, message). The handler
 * may throw a C++ exception through the library; every function is safe for
 * that. Should the handler return, the call returns its failure value
 * (-1, 0, or an empty text). Objects made by PDF_new have a default handler
 * that prints the message to standard error and ends the process.
 *
 * Under the option errorpolicy=return, PDF_open_pdi_document returns -1 and
 * PDF_convert_to_unicode an empty text with output length 0 on failure,
 * after filling the error record, without calling the handler.
 */
#ifndef QUILLON_PDFLIB_H
#define QUILLON_PDFLIB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The opaque library object. */
typedef struct PDF_s PDF;

/* Error handler: called with the object, the error type and the message. */
typedef void (*PDF_error_handler)(PDF* p, int errortype, const char* msg);

/* Memory hooks of PDF_new2. The library does not use them; pass null. */
typedef void* (*PDF_alloc_proc)(PDF* p, size_t size, const char* caller);
typedef void* (*PDF_realloc_proc)(PDF* p, void* mem, size_t size,
                                  const char* caller);
typedef void (*PDF_free_proc)(PDF* p, void* mem);

/* Type codes: the answer of a "type:" query. A stream is an fstream when
 * its filter chain holds a filter the library does not decode (DCTDecode,
 * JPXDecode, ...); its data then comes as stored. */
enum {
    PDF_TYPE_NOTHING = 0, /* nothing at the path, or PDF null */
    PDF_TYPE_BOOLEAN = 1,
    PDF_TYPE_NUMBER = 2,
    PDF_TYPE_NAME = 3,
    PDF_TYPE_STRING = 4,
    PDF_TYPE_ARRAY = 5,
    PDF_TYPE_DICTIONARY = 6,
    PDF_TYPE_STREAM = 7,
    PDF_TYPE_FSTREAM = 8
};

/* Error types: the handler's second argument. None is a multiple of 256, so
 * a process exit status made from one stays non-zero on every system. */
enum {
    PDF_IOError = 2,      /* a file cannot be read or written */
    PDF_RuntimeError = 3, /* damaged data that recovery cannot get past */
    PDF_IndexError = 4,   /* an index or element beyond the end */
    PDF_TypeError = 5,    /* a value query on an object of another type */
    PDF_SyntaxError = 8,  /* a malformed option list or path */
    PDF_ValueError = 9    /* an unknown option, value, handle, key or format */
};

/* Error numbers (PDF_get_errnum): one per distinct condition, fixed. */
enum {
    /* option lists */
    PDF_E_OPTION_SYNTAX = 1001,  /* malformed option list (syntax) */
    PDF_E_OPTION_UNKNOWN = 1002, /* unknown option key (value) */
    PDF_E_OPTION_VALUE = 1003,   /* invalid option value (value) */
    PDF_E_LOG_OPEN = 1004,       /* the log file cannot be opened (I/O) */
    PDF_E_NULL_ARGUMENT = 1005,  /* a required argument is null (value) */
    PDF_E_UNKNOWN_KEY = 1006,    /* unknown key of PDF_get_string (value) */
    PDF_E_LOG_WRITE = 1007,      /* lines of the log were lost (I/O) */
    /* documents (I/O) */
    PDF_E_FILE_NOT_FOUND = 1101,    /* no such file */
    PDF_E_FILE_UNREADABLE = 1102,   /* exists but cannot be read */
    PDF_E_NOT_PDF = 1103,           /* not a PDF, even to qpdf */
    PDF_E_DAMAGED = 1104,           /* damaged beyond recovery */
    PDF_E_PASSWORD_REQUIRED = 1105, /* encrypted, no password given */
    PDF_E_PASSWORD_WRONG = 1106,    /* encrypted, the password is wrong */
    PDF_E_FILE_NAME = 1107,         /* empty or unconvertible file name */
    PDF_E_BAD_HANDLE = 1108,        /* unknown document handle (value) */
    /* path queries */
    PDF_E_PATH_SYNTAX = 1201,   /* malformed path (syntax) */
    PDF_E_PATH_RANGE = 1202,    /* index beyond the end (index) */
    PDF_E_PATH_NOTHING = 1203,  /* the path leads nowhere (value) */
    PDF_E_WRONG_TYPE = 1204,    /* the object has another type (type) */
    PDF_E_DAMAGED_DATA = 1205,  /* damaged data during a query (runtime) */
    PDF_E_STREAM_OPTION = 1206, /* non-empty stream option list (value) */
    /* text conversion */
    PDF_E_FORMAT_UNKNOWN = 1301, /* unknown input or output format (value) */
    PDF_E_BAD_TEXT = 1302,       /* input not valid in its format (value) */
    /* anything else */
    PDF_E_OUT_OF_MEMORY = 1901, /* memory ran out (runtime) */
    PDF_E_INTERNAL = 1902       /* an unexpected failure (runtime) */
};

/* Object life. PDF_new installs the default handler; PDF_new2 the given one
 * (null gives the default). Both return null only when memory runs out.
 * PDF_delete closes every document still open; null is accepted. */
PDF* PDF_new(void);
PDF* PDF_new2(PDF_error_handler errorhandler, PDF_alloc_proc allocproc,
              PDF_realloc_proc reallocproc, PDF_free_proc freeproc,
              void* opaque);
void PDF_delete(PDF* p);

/* "version": the library's version and the qpdf version it runs on, such as
 * "1.0.0 (qpdf 11.3.0)". Any other key is a value error. */
const char* PDF_get_string(PDF* p, int index, const char* key);

/* Option list of key=value pairs separated by blanks; keys compare without
 * regard to ASCII case. A value is a run of non-blank characters or a
 * braced value: up to the matching '}', braces nesting; inside braces a
 * backslash before '{', '}' or '\' makes that character literal, any other
 * backslash is itself. Keys:
 *   errorpolicy={return|exception}   (exception by default)
 *   logging={filename=PATH}          appends a log of every call to PATH
 *   logging={disable}                ends the log; an I/O error when lines
 *                                    of it could not be written
 *   SearchPath={FOLDER}              records a resource folder (repeatable)
 *   pagetree={walk|lazy}             how documents opened afterwards read
 *                                    their pages (walk by default). walk:
 *                                    the first page count or page past
 *                                    those read reads every page through
 *                                    the page tree, its size included.
 *                                    lazy: the count reads of each page
 *                                    only what tells it from a tree node;
 *                                    the rest of a page is read when that
 *                                    page is asked for. The pages are the
 *                                    same either way; with lazy, the
 *                                    warnings about a page's boxes come
 *                                    when that page is read.
 * An invalid list changes nothing and raises a syntax or value error. */
void PDF_set_option(PDF* p, const char* optlist);

/* Opens a document. filename is UTF-8 (a leading BOM is dropped); len 0
 * means NUL-terminated. optlist may hold password={...} and
 * filenameformat={utf8|native}: native takes filename as the file system's
 * own bytes, opened as they are (a name that does not read in any code
 * page still names a file). Returns a handle from 0 up, or -1 under
 * errorpolicy=return. */
int PDF_open_pdi_document(PDF* p, const char* filename, int len,
                          const char* optlist);
void PDF_close_pdi_document(PDF* p, int doc);

/* Path queries. The path is a printf-style template and its arguments;
 * pass "%s" and the path to keep a path from being read as directives. */
double PDF_pcos_get_number(PDF* p, int doc, const char* path, ...);
const char* PDF_pcos_get_string(PDF* p, int doc, const char* path, ...);
/* The byte count of the text the last PDF_pcos_get_string call returned (0
 * after a failed one): a string's text keeps a U+0000 it holds, as a zero
 * byte, which ends it as a C string. */
int PDF_pcos_get_string_length(PDF* p);
const unsigned char* PDF_pcos_get_stream(PDF* p, int doc, int* length,
                                         const char* optlist, const char* path,
                                         ...);

/* What a reader needs of a stream without its data: *length receives the
 * byte count PDF_pcos_get_stream would give (at most the stream limit); the
 * result holds PDF_STREAM_CUT when the data went on past the limit and
 * PDF_STREAM_TEXT when it is non-empty well-formed UTF-8 (a leading byte
 * order mark aside). A stream is read once per document, in little memory
 * whatever its size; later calls answer from what was found then. optlist
 * must be empty. -1 (and *length 0) on failure.
 *
 * The stream data one document hands out (this call and
 * PDF_pcos_get_stream, counted together) is bounded: 1 GiB plus 256 bytes
 * for each byte of the file. A stream read past that bound is cut where
 * the bound ran out, and holds PDF_STREAM_OVER_BUDGET beside
 * PDF_STREAM_CUT. */
enum { PDF_STREAM_CUT = 1, PDF_STREAM_TEXT = 2, PDF_STREAM_OVER_BUDGET = 4 };
int PDF_pcos_get_stream_info(PDF* p, int doc, int* length, const char* optlist,
                             const char* path, ...);

/* The keys of the dictionary, stream dictionary or pseudo dictionary at the
 * path, in one question: the answer for a program that would otherwise try
 * a list of keys one "type:" query at a time, most of them answered 0.
 * Returns them as path steps, "/Type/Font/BaseFont", and stores their
 * number in *count. Appending any one step to the path leads to that
 * entry: within a key, the bytes '#', '/', '[' and NUL are written as #xx
 * (upper-case hexadecimal digits) and every other byte as itself. Pseudo
 * keys come first, then the dictionary's own keys in ascending byte order.
 *
 * Every key under which a "/key" step can find an object is listed: a key
 * that is not listed answers "type:" with 0. An entry whose value is null
 * is left out, but one whose value is a reference is listed without
 * reading the object it names, which may turn out to be missing (its
 * "type:" query then answers 0). Anything else at the path, or nothing,
 * gives "" and *count 0. *count is -1 (and the text "") when damaged data
 * keeps the keys from being read: ask them one by one.
 *
 * Like a "type:" query it never raises for the path: an unknown document
 * handle or a null count is a value error. The text stays valid until the
 * next call of this function. */
const char* PDF_pcos_get_keys(PDF* p, int doc, int* count, const char* path,
                              ...);

/* Converts inputlen bytes (0: terminated, for the UTF-16 formats by a zero
 * unit, two zero bytes at an even offset) from inputformat ("utf8",
 * "utf16", "utf16be", "utf16le" or a code page name such as "cp932") to
 * the outputformat of optlist (utf8 by default). *outputlen receives the
 * byte count; 0 means no text. Options: outputformat={utf8|utf16|utf16be|
 * utf16le} ("utf16" is the machine's byte order) and bom={none|add|keep|
 * optimize} (none by default; keep: when the input had one; optimize: only
 * when the text holds a non-ASCII character). Input that is not valid in
 * its format is an error (PDF_E_BAD_TEXT), never a guess. */
const char* PDF_convert_to_unicode(PDF* p, const char* inputformat,
                                   const char* inputstring, int inputlen,
                                   int* outputlen, const char* optlist);

/* Warnings about the documents this object opened or tried to open: the
 * repairs qpdf made to a damaged file (a rebuilt cross-reference table, an
 * object found at another offset) and data it or the library could not
 * read, in the order they arose. Each distinct warning (object, offset and
 * message) counts once; the first 10,000 are kept. They stay after the
 * document is closed or fails to open, until PDF_delete. None of these
 * functions raises.
 *
 * PDF_get_warning_count: the warnings met so far, those beyond the kept
 * ones included (INT_MAX at most). PDF_get_warning: the message of kept
 * warning `index` (from 0), or null past the last kept one. When given,
 * *object receives the object it concerns ("object 12 0", "trailer", ...,
 * or "" when none) and *offset its byte offset in the file (-1 when
 * unknown). The texts stay valid until the next PDF_get_warning call. */
int PDF_get_warning_count(PDF* p);
const char* PDF_get_warning(PDF* p, int index, const char** object,
                            long long* offset);

/* The last error: number (0 before any), failing function, message. */
int PDF_get_errnum(PDF* p);
const char* PDF_get_errmsg(PDF* p);
const char* PDF_get_apiname(PDF* p);

#ifdef __cplusplus
}
#endif

#endif /* QUILLON_PDFLIB_H */
