// key_list_index.h - the object key list looked up by key: which entries
// of the list a key that a dictionary holds stands for, so that the walk of
// a dictionary costs its own entries rather than the length of the list.
#ifndef QUILLON_TOOL_KEY_LIST_INDEX_H
#define QUILLON_TOOL_KEY_LIST_INDEX_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class KeyListIndex {
public:
    // Indexes the `count` keys of `keys` (copied). Up to `mostRemembered`
    // listings keep their selection for the next container that lists the
    // same keys.
    KeyListIndex(const char* const* keys, std::uint16_t count,
                 std::size_t mostRemembered = kMostRemembered);

    // Whether the index was made from this list.
    bool IsFor(const char* const* keys, std::uint16_t count) const {
        return keys == keys_ && count == count_;
    }

    // The positions in the list, ascending, of the entries worth asking
    // under a container whose keys are `steps`, as the library lists them
    // ("/Type/Font": each key written as a path step, its '#', '/' and '['
    // bytes as #xx). An entry written as one plain key (no '#', '/' or
    // '[') is worth asking only when it equals a listed step; every other
    // entry (an escaped key, a path of several steps) is always asked.
    void Select(std::string_view steps,
                std::vector<std::uint16_t>& positions) const;

    // Containers of a kind list the same keys (every font descriptor, every
    // frame of an animation): a thousand listings of at most 256 bytes
    // cover a document within a few hundred kilobytes; any other listing
    // is selected anew each time.
    static constexpr std::size_t kMostRemembered = 1024;
    static constexpr std::size_t kLongestRemembered = 256;

private:
    void SelectAnew(std::string_view steps,
                    std::vector<std::uint16_t>& positions) const;

    const char* const* keys_;
    std::uint16_t count_;
    // Plain keys by their bytes, each with its positions in the list (a
    // key may be listed twice).
    std::unordered_map<std::string, std::vector<std::uint16_t>> plain_;
    std::vector<std::uint16_t> alwaysAsked_;
    // Selections made, by listing; a cache, hence mutable.
    std::size_t mostRemembered_;
    mutable std::unordered_map<std::string, std::vector<std::uint16_t>>
        remembered_;
    mutable std::string lookup_;  // the listing as a key, reused
};

#endif  // QUILLON_TOOL_KEY_LIST_INDEX_H
