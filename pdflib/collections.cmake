#Sources of the document - wide collections, kept apart from the rest of
#the library's list.
set(PDFLIB_COLLECTIONS_SOURCES collections.cpp)
