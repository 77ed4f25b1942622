/*
 * Parse turns page-range text into items of two terms, each a number or an offset from the end,
 * plus a parity; it needs no document. Select later resolves the terms against a page count and
 * walks each range in written order, numbering positions for the parity filter. It marks pages in
 * a bool vector, so the result comes out ascending with each page once. Parse must succeed before
 * Select is meaningful.
 */
#include "tool/page_range.h"

#include <climits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a page number from 1 up at `at`; false when there is none or it
// does not fit an int.
bool ReadNumber(const std::string& text, std::size_t& at, int& value) {
    // An empty or non-digit start fails; "0" reads but fails the value >= 1 test.
    if (at >= text.size() || !IsDigit(text[at])) return false;
    long long number = 0;
    while (at < text.size() && IsDigit(text[at])) {
        number = number * 10 + (text[at] - '0');
        // Checked after every digit, so the long long never grows past about ten times INT_MAX.
        if (number > INT_MAX) return false;
        ++at;
    }
    value = static_cast<int>(number);
    return value >= 1;
}

}  // namespace

bool PageRange::Parse(const std::string& text, std::string& error) {
    items_.clear();
    parity_ = Parity::All;
    std::string list = text;
    // Only the first ':' splits, so "1:odd:x" gives modifier "odd:x", which is rejected.
    const std::size_t colon = list.find(':');
    if (colon != std::string::npos) {
        const std::string modifier = list.substr(colon + 1);
        if (modifier == "odd") {
            parity_ = Parity::Odd;
        } else if (modifier == "even") {
            parity_ = Parity::Even;
        } else {
            error = "\"" + modifier + "\" after ':' is neither odd nor even";
            return false;
        }
        list.erase(colon);
    }
    if (list.empty()) {
        error = "no page given";
        return false;
    }

    std::size_t at = 0;
    auto readTerm = [&](Term& term) {
        // "z" is stored as from-end 1, which in a 10-page document resolves to 10 - 1 + 1 = 10.
        if (at < list.size() && list[at] == 'z') {
            ++at;
            term = Term{true, 1};
            return true;
        }
        if (at < list.size() && list[at] == 'r') {
            ++at;
            // A bare "r" fails for lack of digits, and "r0" fails the value >= 1 test.
            term.fromEnd = true;
            return ReadNumber(list, at, term.value);
        }
        term.fromEnd = false;
        return ReadNumber(list, at, term.value);
    };
    while (true) {
        const std::size_t start = at;
        Item item{};
        bool read = readTerm(item.first);
        item.last = item.first;
        // "3-" fails because no term follows the dash.
        if (read && at < list.size() && list[at] == '-') {
            ++at;
            read = readTerm(item.last);
        }
        // Any byte after an item other than a comma is an error, as in "3x". A trailing comma
        // ("1,") moves past the comma and then fails to read a term.
        if (!read || (at < list.size() && list[at] != ',')) {
            // The message quotes only the failing item, from its start to the next comma.
            const std::size_t end = list.find(',', start);
            error = "\"" + list.substr(start, end - start) +
                    "\" is not a page, a range of pages, z or rN (pages "
                    "count from 1)";
            return false;
        }
        items_.push_back(item);
        if (at == list.size()) return true;
        ++at;  // the comma
    }
}

bool PageRange::Select(int count, std::vector<int>& pages,
                       std::string& error) const {
    auto resolve = [count, &error](const Term& term, int& page) {
        // With count 10, "r3" gives 10 - 3 + 1 = 8. The arithmetic is in long long so large N
        // cannot overflow int.
        const long long number =
            term.fromEnd ? static_cast<long long>(count) - term.value + 1
                         : term.value;
        if (number < 1 || number > count) {
            error = (term.fromEnd ? "r" + std::to_string(term.value)
                                  : std::to_string(term.value)) +
                    " names no page of a document of " + std::to_string(count) +
                    " page" + (count == 1 ? "" : "s");
            return false;
        }
        page = static_cast<int>(number);
        return true;
    };
    // With count <= 0 every term fails to resolve, so the empty vector is never indexed.
    std::vector<bool> chosen(static_cast<std::size_t>(count > 0 ? count : 0));
    // Odd and even count positions in the list as written, as qpdf does.
    long long position = 0;
    for (const Item& item : items_) {
        int first = 0;
        int last = 0;
        if (!resolve(item.first, first) || !resolve(item.last, last)) {
            return false;
        }
        // "5-3" visits 5, 4, 3; the loop ends at last because each step moves toward it.
        const int step = first <= last ? 1 : -1;
        for (int page = first;; page += step) {
            ++position;
            const bool odd = position % 2 == 1;
            if (parity_ == Parity::All || (parity_ == Parity::Odd) == odd) {
                chosen[static_cast<std::size_t>(page - 1)] = true;
            }
            if (page == last) break;
        }
    }
    pages.clear();
    // Reading the marks in index order gives ascending pages with repeats collapsed.
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i]) pages.push_back(static_cast<int>(i) + 1);
    }
    return true;
}
