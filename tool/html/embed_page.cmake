# Makes the C++ source of the HTML report's page from page.html, style.css
# and script.js: the style and the script go into the page as they are,
# and the page's Content-Security-Policy allows exactly those two by their
# SHA-256, so that no other script or style can run in it.
#
# cmake -DPAGE_DIR=<folder of the three files> -DOUTPUT=<file.cpp> -P embed_page.cmake

# The base64 form of a hexadecimal SHA-256, as a CSP source names it.
function(hex_to_base64 hex result)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(out "")
  set(at 0)
  while(at LESS length)
    math(EXPR left "${length} - ${at}")
    set(take 6)
    if(left LESS 6)
      set(take ${left})
    endif()
    string(SUBSTRING "${hex}" ${at} ${take} group)
    math(EXPR bytes "${take} / 2")
    while(take LESS 6)
      string(APPEND group "0")
      math(EXPR take "${take} + 1")
    endwhile()
    math(EXPR value "0x${group}")
    math(EXPR chars "${bytes} + 1")
    foreach(shift 18 12 6 0)
      if(chars GREATER 0)
        math(EXPR index "(${value} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 char)
        string(APPEND out "${char}")
        math(EXPR chars "${chars} - 1")
      else()
        string(APPEND out "=")
      endif()
    endforeach()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${result} "${out}" PARENT_SCOPE)
endfunction()

file(READ "${PAGE_DIR}/page.html" page)
file(READ "${PAGE_DIR}/style.css" style)
file(READ "${PAGE_DIR}/script.js" script)
file(SHA256 "${PAGE_DIR}/style.css" style_hex)
file(SHA256 "${PAGE_DIR}/script.js" script_hex)
hex_to_base64("${style_hex}" style_hash)
hex_to_base64("${script_hex}" script_hash)

string(REPLACE "@STYLE_HASH@" "sha256-${style_hash}" page "${page}")
string(REPLACE "@SCRIPT_HASH@" "sha256-${script_hash}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")

string(FIND "${page}" "@DATA@" data_at)
if(data_at LESS 0)
  message(FATAL_ERROR "page.html has no @DATA@ marker")
endif()
string(SUBSTRING "${page}" 0 ${data_at} head)
math(EXPR tail_at "${data_at} + 6")
string(SUBSTRING "${page}" ${tail_at} -1 tail)

foreach(part head tail)
  string(FIND "${${part}}" ")html_page\"" clash)
  if(NOT clash LESS 0)
    message(FATAL_ERROR "the page holds the raw string's end marker")
  endif()
endforeach()

file(WRITE "${OUTPUT}.new"
"// Made by tool/html/embed_page.cmake from page.html, style.css and
// script.js; edit those, not this.
#include \"tool/html_page.h\"

namespace html_page {

const char kHead[] = R\"html_page(${head})html_page\";

const char kTail[] = R\"html_page(${tail})html_page\";

}  // namespace html_page
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
