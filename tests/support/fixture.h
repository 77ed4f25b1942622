// fixture.h - where the tests find the PDF fixtures that the build
// generates from tests/fixtures/*.pdf.in.
#ifndef QUILLON_TESTS_SUPPORT_FIXTURE_H
#define QUILLON_TESTS_SUPPORT_FIXTURE_H

#include <string>

namespace testsupport {

// The path of the generated fixture `name` ("lib-basic.pdf").
std::string Fixture(const std::string& name);

}  // namespace testsupport

#endif  // QUILLON_TESTS_SUPPORT_FIXTURE_H
