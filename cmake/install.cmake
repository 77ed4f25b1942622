# Installation and the Debian package.
#
# The program reads its default key list from the folder of its executable,
# so the executable and pdf_key.txt share a private folder, lib/quillon/,
# and bin/ holds a relative link to the executable. The program resolves
# its own path through /proc/self/exe, which follows the link, so it finds
# the key list from wherever it is started.
#
#   cmake --install build --prefix /usr/local
#   (cd build && cpack -G DEB)     # needs dpkg-dev for the library depends

set(QUILLON_PROGRAM_DIR lib/quillon)

install(TARGETS quillon RUNTIME DESTINATION ${QUILLON_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/tool/pdf_key.txt
        DESTINATION ${QUILLON_PROGRAM_DIR})

# The link is made in the build tree and installed as it is: file(INSTALL)
# copies a link as a link, so the same rule serves --prefix, DESTDIR and
# the package.
set(QUILLON_LINK_DIR ${CMAKE_BINARY_DIR}/install-link)
file(MAKE_DIRECTORY ${QUILLON_LINK_DIR})
file(CREATE_LINK ../${QUILLON_PROGRAM_DIR}/quillon ${QUILLON_LINK_DIR}/quillon
     SYMBOLIC)
install(FILES ${QUILLON_LINK_DIR}/quillon DESTINATION bin)

# quillon-batch finds the program and its tables script beside itself, so
# it lives in the same folder, with its own link in bin/.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tool/quillon-batch
                 ${CMAKE_SOURCE_DIR}/tool/quillon-batch-tables
        DESTINATION ${QUILLON_PROGRAM_DIR})
# quillon-batch --html makes the run's index from this template, which the
# tables script finds in html/ beside itself, as in the source tree.
install(FILES ${CMAKE_SOURCE_DIR}/tool/html/index.html
              ${CMAKE_SOURCE_DIR}/tool/html/index.css
              ${CMAKE_SOURCE_DIR}/tool/html/index.js
        DESTINATION ${QUILLON_PROGRAM_DIR}/html)
file(CREATE_LINK ../${QUILLON_PROGRAM_DIR}/quillon-batch
     ${QUILLON_LINK_DIR}/quillon-batch SYMBOLIC)
install(FILES ${QUILLON_LINK_DIR}/quillon-batch DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/tool/quillon-report.schema.json
        DESTINATION share/quillon)

install(FILES ${CMAKE_SOURCE_DIR}/doc/quillon.1 DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/copyright
        DESTINATION share/doc/quillon)

set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quillon developers <quillon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "report of every object in a PDF document")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillon opens one PDF document and prints its file properties,
encryption, fonts, bookmarks, name trees, images, other document-level
objects and, page by page, every object under the page, one line per
object with its path, type code, type name and value.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries the executable links (qpdf, the C++ runtime)
# become the package's depends; ICU's is named here, since the program
# loads it at its first need instead of linking it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(NOT WIN32)
  find_package(ICU REQUIRED COMPONENTS uc)
  string(REGEX MATCH "^[0-9]+" quillon_icu_major "${ICU_VERSION}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libicu${quillon_icu_major}")
endif()
# quillon-batch runs its reports through GNU parallel.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS parallel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
