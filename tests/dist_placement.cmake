# cmake -DSCRIPT=<PlaceDist.cmake> -DWORK=<folder> -P dist_placement.cmake
# Placing dist/ again, as every build does, keeps a report template the user has changed and puts
# back a missing one, while the program's other files follow their source.
file(REMOVE_RECURSE "${WORK}")
set(dist "${WORK}/dist")
set(bin "${WORK}/bin")
file(WRITE "${dist}/report/A.rmf" "shipped template")
file(WRITE "${dist}/report/B.rmf" "shipped template")
file(WRITE "${dist}/regioncode.dat" "codes 1")

function(place)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DDIST=${dist} -DBIN=${bin} -P "${SCRIPT}"
                  RESULT_VARIABLE failed ERROR_VARIABLE out)
  if(failed)
    message(FATAL_ERROR "placing failed:\n${out}")
  endif()
endfunction()

function(expect file text)
  file(READ "${bin}/${file}" got)
  if(NOT got STREQUAL text)
    message(FATAL_ERROR "${file} holds \"${got}\", expected \"${text}\"")
  endif()
endfunction()

place()
expect(report/A.rmf "shipped template")
file(WRITE "${bin}/report/A.rmf" "designed by the user")
file(REMOVE "${bin}/report/B.rmf")
file(WRITE "${dist}/report/A.rmf" "shipped template, newer")
file(WRITE "${dist}/regioncode.dat" "codes 2")
place()
expect(report/A.rmf "designed by the user")
expect(report/B.rmf "shipped template")
expect(regioncode.dat "codes 2")
