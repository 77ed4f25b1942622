// The key list looked up by the keys a container lists: which entries of
// the list are worth asking, whether the selection is made anew or
// remembered from an earlier container with the same listing.
#include "tool/key_list_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Positions = std::vector<std::uint16_t>;

// Plain keys (one of them twice), a path of two steps and an escaped key:
// the last two are always asked.
const char* const kKeys[] = {"Type", "Subtype", "Resources/Font",
                             "Font", "Type",    "A#20B"};
constexpr std::uint16_t kCount = 6;

struct Case {
    std::string steps;
    Positions expected;
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"", {2, 5}},
        {"/Type", {0, 2, 4, 5}},
        {"/Font/Type", {0, 2, 3, 4, 5}},
        {"/Subtype", {1, 2, 5}},
        // A listed key that is no plain key of the list, and one that only
        // begins like one.
        {"/Resources/Typ/Types", {2, 5}},
        {"/Font/Subtype/Type", {0, 1, 2, 3, 4, 5}},
    };
    // Longer than any listing that is remembered.
    std::string longSteps;
    while (longSteps.size() <= KeyListIndex::kLongestRemembered) {
        longSteps += "/Other";
    }
    cases.push_back({longSteps + "/Subtype", {1, 2, 5}});
    cases.push_back({longSteps, {2, 5}});
    return cases;
}

// Each listing selects the same entries whether the selection is made
// anew, remembered, or met again after others; and however many
// selections the index may keep (none, one, the default).
TEST(KeyListIndex, RememberedSelectionsAreTheSelectionsMadeAnew) {
    const std::vector<Case> cases = Cases();
    for (const std::size_t most :
         {std::size_t{0}, std::size_t{1}, KeyListIndex::kMostRemembered}) {
        SCOPED_TRACE(most);
        const KeyListIndex index(kKeys, kCount, most);
        Positions positions;
        for (int round = 0; round < 3; ++round) {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.steps.substr(0, 40));
                index.Select(c.steps, positions);
                EXPECT_EQ(positions, c.expected);
            }
            // The same listings in the other order.
            for (auto it = cases.rbegin(); it != cases.rend(); ++it) {
                SCOPED_TRACE(it->steps.substr(0, 40));
                index.Select(it->steps, positions);
                EXPECT_EQ(positions, it->expected);
            }
        }
    }
}

TEST(KeyListIndex, KnowsTheListItWasMadeFrom) {
    const KeyListIndex index(kKeys, kCount);
    EXPECT_TRUE(index.IsFor(kKeys, kCount));
    EXPECT_FALSE(index.IsFor(kKeys, kCount - 1));
    const char* const other[] = {"Type"};
    EXPECT_FALSE(index.IsFor(other, 1));
}

}  // namespace
