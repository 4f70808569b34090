# cmake -DSOURCE_DIR=<project> -DBUILDER=<mkdb> -DWORK=<folder> -DGENERATOR=<generator>
#       -DMAKE_PROGRAM=<make program> -P shipped_db_rebuild.cmake
# Builds a small project that makes its database with the program's own rule and builder, then
# rebuilds it as a user's `git pull` would: after a change to the seed and after a relink of the
# builder the database beside the executable must keep every byte; a missing one is put in place.
file(REMOVE_RECURSE "${WORK}")
set(src "${WORK}/src")
set(build "${WORK}/build")
file(MAKE_DIRECTORY "${src}/db")
file(COPY "${SOURCE_DIR}/db/schema.sql" "${SOURCE_DIR}/db/seed.sql" DESTINATION "${src}/db")
file(COPY "${BUILDER}" DESTINATION "${src}")
get_filename_component(builder_name "${BUILDER}" NAME)
file(WRITE "${src}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(shipped_db_rebuild NONE)
include(\"${SOURCE_DIR}/cmake/ShippedDatabase.cmake\")
shipped_database(\"${src}/${builder_name}\" \"${src}/db/schema.sql\" \"${src}/db/seed.sql\"
                 \"\${CMAKE_BINARY_DIR}/db/lzdeal.mdb\" \"\${CMAKE_BINARY_DIR}/bin/lzdeal.mdb\")
")
set(shipped "${build}/db/lzdeal.mdb")
set(placed "${build}/bin/lzdeal.mdb")

function(build)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" RESULT_VARIABLE failed
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    message(FATAL_ERROR "the build failed:\n${out}")
  endif()
endfunction()

function(expect_same what a b)
  file(SHA256 "${a}" ha)
  file(SHA256 "${b}" hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${what}: ${a} and ${b} differ")
  endif()
endfunction()

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${src}" -B "${build}" -G "${GENERATOR}"
                        "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed)
  message(FATAL_ERROR "configuring failed:\n${out}")
endif()
build()
if(NOT EXISTS "${placed}")
  message(FATAL_ERROR "the first build put no database beside the executable")
endif()
expect_same("the first build's database" "${shipped}" "${placed}")

# The user's data, which no build has made.
file(WRITE "${placed}" "contracts, partners, operators and settings of the user")
file(COPY_FILE "${placed}" "${WORK}/users.mdb")

foreach(change "${src}/db/seed.sql" "${src}/${builder_name}")
  file(SHA256 "${shipped}" before)
  file(TOUCH "${change}")
  build()
  file(SHA256 "${shipped}" after)
  if(before STREQUAL after)
    message(FATAL_ERROR "a change to ${change} did not rebuild the shipped database")
  endif()
  expect_same("after a change to ${change}, the database beside the executable" "${WORK}/users.mdb"
              "${placed}")
endforeach()

file(REMOVE "${placed}")
build()
if(NOT EXISTS "${placed}")
  message(FATAL_ERROR "a build put no database where the user's had been removed")
endif()
expect_same("the database put in place of a missing one" "${shipped}" "${placed}")
if(EXISTS "${placed}.partial")
  message(FATAL_ERROR "the copy left ${placed}.partial behind")
endif()
