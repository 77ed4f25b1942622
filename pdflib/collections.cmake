# Sources of the document-wide collections, kept apart from the rest of
# the library's list.
set(PDFLIB_COLLECTIONS_SOURCES
  collections.cpp
  collect_colorspaces.cpp
  collect_fonts.cpp
  collect_key_order.cpp
  collect_resource_walk.cpp
  collect_resources.cpp
  collect_support.cpp
  name_tree_walk.cpp
  outline_walk.cpp
)
