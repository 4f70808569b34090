# cmake -DDIST=<folder> -DBIN=<folder> -P PlaceDist.cmake
# Puts the files of dist/ beside the executable. Report templates are the user's once placed (the
# designer saves over them), so a build adds a missing one and never replaces one; the other files
# are the program's own and follow the source.
file(GLOB_RECURSE files RELATIVE "${DIST}" "${DIST}/*")
foreach(file IN LISTS files)
  set(target "${BIN}/${file}")
  if(file MATCHES "^report/")
    if(NOT EXISTS "${target}")
      configure_file("${DIST}/${file}" "${target}" COPYONLY)
    endif()
  else()
    configure_file("${DIST}/${file}" "${target}" COPYONLY)
  endif()
endforeach()
