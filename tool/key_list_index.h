// key_list_index.h - the object key list looked up by key: which entries
// of the list a key that a dictionary holds stands for, so that the walk of
// a dictionary costs its own entries rather than the length of the list.
#ifndef QUILLON_TOOL_KEY_LIST_INDEX_H
#define QUILLON_TOOL_KEY_LIST_INDEX_H

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class KeyListIndex {
public:
    // Indexes the `count` keys of `keys` (copied).
    KeyListIndex(const char* const* keys, std::uint16_t count);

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

private:
    const char* const* keys_;
    std::uint16_t count_;
    // Plain keys by their bytes, each with its positions in the list (a
    // key may be listed twice).
    std::unordered_map<std::string, std::vector<std::uint16_t>> plain_;
    std::vector<std::uint16_t> alwaysAsked_;
};

#endif  // QUILLON_TOOL_KEY_LIST_INDEX_H
