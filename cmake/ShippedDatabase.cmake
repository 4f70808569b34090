# The database beside the executable is the user's data, so the build makes the shipped one in a
# folder of its own and copies it beside the executable only when no database lies there. A newer
# schema reaches an existing file through the program's upgrade at start-up.
#
# shipped_database(<builder> <schema> <seed> <shipped> <placed>) makes the targets shipped_db (the
# file <shipped>, rebuilt whenever the builder or the sql files change) and placed_db (<placed>).
function(shipped_database builder schema seed shipped placed)
  get_filename_component(folder ${shipped} DIRECTORY)
  add_custom_command(
    OUTPUT ${shipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${builder} ${schema} ${seed} ${shipped}
    DEPENDS ${builder} ${schema} ${seed}
    COMMENT "Building the shipped lzdeal.mdb")
  add_custom_target(shipped_db ALL DEPENDS ${shipped})
  add_custom_target(placed_db ALL
    COMMAND ${CMAKE_COMMAND} -DSHIPPED=${shipped} -DPLACED=${placed}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PlaceDatabase.cmake
    VERBATIM)
  add_dependencies(placed_db shipped_db)
endfunction()
