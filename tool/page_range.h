// page_range.h - a list of pages in qpdf's page-range syntax: numbers from
// 1, "z" for the last page, "rN" for the Nth page from the end, "a-b"
// ranges (counting down when a > b), separated by commas, and ":odd" or
// ":even" to keep every other page of the resulting list.
#ifndef QUILLON_TOOL_PAGE_RANGE_H
#define QUILLON_TOOL_PAGE_RANGE_H

#include <string>
#include <vector>

class PageRange {
public:
    // Reads `text`; false, with `error` saying what does not read, when it
    // is not a page range.
    bool Parse(const std::string& text, std::string& error);

    // The pages of the list in a document of `count` pages, from 1, in
    // ascending order and each once; false, with `error` naming it, when
    // the list names a page the document does not have.
    bool Select(int count, std::vector<int>& pages, std::string& error) const;

private:
    struct Term {
        bool fromEnd;  // "z" and "rN": the Nth page from the end
        int value;
    };
    struct Item {
        Term first;
        Term last;  // the same as first for a single page
    };
    enum class Parity { All, Odd, Even };

    std::vector<Item> items_;
    Parity parity_ = Parity::All;
};

#endif  // QUILLON_TOOL_PAGE_RANGE_H
