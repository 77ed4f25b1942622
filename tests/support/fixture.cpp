/*
 * Builds a fixture's path from the build's fixture directory.
 */
#include "tests/support/fixture.h"

namespace testsupport {

std::string Fixture(const std::string& name) {
    return std::string(QUILLON_FIXTURE_DIR) + "/" + name;
}

}  // namespace testsupport
