/*
 * pdf_summary - a short account of a PDF through the PDF library: its
 * pages and their sizes, the title, the fonts, the keys and the content of
 * the first page, and the repairs the file needed.
 *
 *   pdf_summary FILE [PASSWORD]
 *
 * Written in C, with an error handler that returns: every failing call
 * then returns its failure value, and the error record says what failed.
 * Exit status 0 after a summary, 1 when the document cannot be opened, 2
 * for a wrong command line.
 */
#include <stdio.h>
#include <string.h>

#include "pdflib/pdflib.h"

/* [handler] */
/* Counts the errors; the call that failed returns its failure value. */
static int errors_seen = 0;

static void count_error(PDF* p, int errortype, const char* msg) {
    (void)p;
    (void)errortype;
    (void)msg;
    ++errors_seen;
}
/* [handler] */

/* Writes "password={...}" into `out`: inside the braces, a backslash
 * before each brace and backslash keeps the password from ending the
 * value or adding options of its own.
 * False when it does not fit. */
static int password_option(const char* password, char* out, size_t size) {
    size_t n = 0;
    const char* head = "password={";
    for (; *head != '\0'; ++head) {
        if (n + 1 >= size) return 0;
        out[n++] = *head;
    }
    for (; *password != '\0'; ++password) {
        if (n + 3 >= size) return 0;
        if (strchr("{}\\", *password) != NULL) out[n++] = '\\';
        out[n++] = *password;
    }
    out[n++] = '}';
    out[n] = '\0';
    return 1;
}

static void print_pages(PDF* p, int doc) {
    /* [pages] */
    int count = (int)PDF_pcos_get_number(p, doc, "length:pages");
    printf("pages: %d\n", count);
    for (int i = 0; i < count && i < 3; ++i) {
        printf("page %d: %g x %g points\n", i + 1,
               PDF_pcos_get_number(p, doc, "pages[%d]/width", i),
               PDF_pcos_get_number(p, doc, "pages[%d]/height", i));
    }
    /* [pages] */
}

static void print_title_and_fonts(PDF* p, int doc) {
    /* [title] */
    /* A "type:" query never fails for the path: ask it before reading an
     * entry the document may lack. */
    int type = (int)PDF_pcos_get_number(p, doc, "type:/Info/Title");
    if (type == PDF_TYPE_STRING || type == PDF_TYPE_NAME) {
        printf("title: %s\n", PDF_pcos_get_string(p, doc, "/Info/Title"));
    } else {
        printf("title: none\n");
    }
    /* [title] */
    int fonts = (int)PDF_pcos_get_number(p, doc, "length:fonts");
    for (int i = 0; i < fonts; ++i) {
        printf("font %d: %s\n", i,
               PDF_pcos_get_string(p, doc, "fonts[%d]/name", i));
    }
}

static void print_first_page(PDF* p, int doc) {
    /* [keys] */
    int count = 0;
    const char* keys = PDF_pcos_get_keys(p, doc, &count, "pages[0]");
    printf("keys of page 1: %d %s\n", count, keys);
    /* [keys] */

    /* [stream] */
    if ((int)PDF_pcos_get_number(p, doc, "type:pages[0]/Contents") !=
        PDF_TYPE_STREAM) {
        printf("content of page 1: not one stream\n");
        return;
    }
    int length = 0;
    int flags = PDF_pcos_get_stream_info(p, doc, &length, "",
                                         "pages[0]/Contents");
    printf("content of page 1: %d bytes%s%s\n", length,
           (flags & PDF_STREAM_TEXT) != 0 ? ", text" : "",
           (flags & PDF_STREAM_CUT) != 0 ? ", cut" : "");
    if ((flags & PDF_STREAM_TEXT) != 0 && length <= 200) {
        const unsigned char* data =
            PDF_pcos_get_stream(p, doc, &length, "", "pages[0]/Contents");
        /* The buffer stays the library's; it has a NUL after its length. */
        printf("%s\n", (const char*)data);
    }
    /* [stream] */
}

static void print_failed_query(PDF* p, int doc) {
    /* [error] */
    /* The title is a string, not a number: the handler is called, the call
     * returns 0, and the error record tells what happened. */
    int before = errors_seen;
    double value = PDF_pcos_get_number(p, doc, "%s", "/Info/Title");
    if (errors_seen != before) {
        printf("as a number: %g, error %d in %s: %s\n", value,
               PDF_get_errnum(p), PDF_get_apiname(p), PDF_get_errmsg(p));
    }
    /* [error] */
}

static void print_warnings(PDF* p) {
    /* [warnings] */
    int count = PDF_get_warning_count(p);
    printf("warnings: %d\n", count);
    const char* object = NULL;
    long long offset = -1;
    const char* message = NULL;
    for (int i = 0; (message = PDF_get_warning(p, i, &object, &offset)); ++i) {
        printf("warning %d (%s, offset %lld): %s\n", i + 1,
               object[0] != '\0' ? object : "no object", offset, message);
    }
    /* [warnings] */
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: pdf_summary FILE [PASSWORD]\n");
        return 2;
    }

    /* [open] */
    char options[512] = "";
    if (argc == 3 && !password_option(argv[2], options, sizeof options)) {
        fprintf(stderr, "pdf_summary: the password is too long\n");
        return 2;
    }
    PDF* p = PDF_new2(count_error, NULL, NULL, NULL, NULL);
    if (p == NULL) {
        fprintf(stderr, "pdf_summary: out of memory\n");
        return 1;
    }
    printf("library: %s\n", PDF_get_string(p, 0, "version"));
    /* Opening returns -1 on failure, without calling the handler. */
    PDF_set_option(p, "errorpolicy=return");

    int doc = PDF_open_pdi_document(p, argv[1], 0, options);
    if (doc == -1) {
        fprintf(stderr, "pdf_summary: %s\n", PDF_get_errmsg(p));
        print_warnings(p);
        PDF_delete(p);
        return 1;
    }
    /* [open] */

    print_pages(p, doc);
    print_title_and_fonts(p, doc);
    print_first_page(p, doc);
    print_failed_query(p, doc);

    /* [close] */
    PDF_close_pdi_document(p, doc);
    /* The warnings outlive the document, until PDF_delete. */
    print_warnings(p);
    PDF_delete(p);
    /* [close] */
    return 0;
}
