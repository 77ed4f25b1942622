// html_page.h - the HTML report's page, made at build time from
// tool/html/page.html, style.css and script.js: everything before the
// report's records, and everything after them.
#ifndef QUILLON_TOOL_HTML_PAGE_H
#define QUILLON_TOOL_HTML_PAGE_H

namespace html_page {

// Ends with the opening tag of the element that holds the records.
extern const char kHead[];
// Begins with that element's closing tag.
extern const char kTail[];

}  // namespace html_page

#endif  // QUILLON_TOOL_HTML_PAGE_H
