/*
 * Builds a per-list index from the key list: plain keys map to their positions, and every other
 * entry goes into a list that is always returned. Select splits a listing of path steps, collects
 * the positions of plain keys that match a step and adds the always-asked ones, then sorts them.
 * Results are cached by listing text in remembered_.
 */
#include "tool/key_list_index.h"

#include <algorithm>
#include <cstring>

namespace {

// A key that the path language reads as it is written: one step, no
// "#xx" to decode.
bool IsPlainKey(const char* key) { return std::strpbrk(key, "#/[") == nullptr; }

}  // namespace

KeyListIndex::KeyListIndex(const char* const* keys, std::uint16_t count,
                           std::size_t mostRemembered)
    : keys_(keys), count_(count), mostRemembered_(mostRemembered) {
    // Each listed occurrence keeps its own position, so a key listed twice yields both.
    for (std::uint16_t i = 0; i < count; ++i) {
        if (IsPlainKey(keys[i])) {
            plain_[keys[i]].push_back(i);
        } else {
            alwaysAsked_.push_back(i);
        }
    }
}

void KeyListIndex::Select(std::string_view steps,
                          std::vector<std::uint16_t>& positions) const {
    // Longer listings bypass the cache, so remembered keys stay within kMostRemembered listings of
    // at most kLongestRemembered bytes.
    if (steps.size() > kLongestRemembered) {
        SelectAnew(steps, positions);
        return;
    }
    lookup_.assign(steps.data(), steps.size());
    const auto known = remembered_.find(lookup_);
    if (known != remembered_.end()) {
        positions.assign(known->second.begin(), known->second.end());
        return;
    }
    SelectAnew(steps, positions);
    // Once the cache is full nothing is evicted, and any new listing is selected anew on every
    // call.
    if (remembered_.size() < mostRemembered_) {
        remembered_.emplace(lookup_, positions);
    }
}

void KeyListIndex::SelectAnew(std::string_view steps,
                              std::vector<std::uint16_t>& positions) const {
    // For "/Type/Font", at=0 gives end=5 and key "Type", then at=5 gives end=10 and key "Font",
    // and at=10 stops. An escaped step holds '#', which no plain key has, so it matches nothing
    // here.
    positions.assign(alwaysAsked_.begin(), alwaysAsked_.end());
    std::string key;
    std::size_t at = 0;
    while (at < steps.size()) {
        // steps[at] is the "/" of a step; the key runs to the next one.
        std::size_t end = steps.find('/', at + 1);
        if (end == std::string_view::npos) end = steps.size();
        key.assign(steps.data() + at + 1, end - at - 1);
        const auto found = plain_.find(key);
        if (found != plain_.end()) {
            positions.insert(positions.end(), found->second.begin(),
                             found->second.end());
        }
        at = end;
    }
    // Gives ascending order; a step repeated in the listing adds its positions again.
    std::sort(positions.begin(), positions.end());
}
