# cmake -DSOURCE_DIR=<source> -DBINARY_DIR=<build> -DMAKE_PROGRAM=<ninja> -P run_targets.cmake
# scripts/run builds the program, its database and the files beside it, and no test or benchmark:
# a first start must not wait for them.
execute_process(COMMAND "${SOURCE_DIR}/scripts/run" --targets OUTPUT_VARIABLE targets
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR targets STREQUAL "")
  message(FATAL_ERROR "scripts/run --targets failed")
endif()
separate_arguments(targets)
execute_process(COMMAND "${MAKE_PROGRAM}" -C "${BINARY_DIR}" -t commands ${targets}
                OUTPUT_VARIABLE commands RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the build cannot list the commands of ${targets}")
endif()
foreach(needed "bin/htgl " "db/lzdeal.mdb" "PlaceDatabase.cmake" "PlaceDist.cmake")
  string(FIND "${commands}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "scripts/run does not build ${needed}")
  endif()
endforeach()
foreach(unwanted "tst_" "bench_" "maint_helper" "import_helper" "testsupport" "mktemplates")
  string(FIND "${commands}" "${unwanted}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "scripts/run builds ${unwanted}, which only the tests need")
  endif()
endforeach()
