# cmake -DSHIPPED=<file> -DPLACED=<file> -P PlaceDatabase.cmake
# Puts the shipped database at PLACED when nothing is there; an existing file is the user's and
# stays as it is.
if(EXISTS "${PLACED}" OR IS_SYMLINK "${PLACED}")
  return()
endif()
get_filename_component(folder "${PLACED}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
# Through a temporary name, so that an interrupted copy never passes for a database.
set(partial "${PLACED}.partial")
file(COPY_FILE "${SHIPPED}" "${partial}")
# NO_REPLACE links the new name and may leave the old one: a file that appeared meanwhile stays.
file(RENAME "${partial}" "${PLACED}" NO_REPLACE RESULT renamed)
file(REMOVE "${partial}")
if(renamed STREQUAL "0")
  message(STATUS "Placed the shipped database at ${PLACED}")
endif()
