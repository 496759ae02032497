# Installs the bundle into a scratch folder, checks its layout, moves it elsewhere and runs the smoke
# test against the moved copy: the installed program finds everything relative to itself.
# -DBUILD=<build tree> -DWORK=<scratch folder> -DSMOKE=<smoke test binary>
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/installed
                RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/veloran lib/libapp.so lib/libengine.so share/veloran/main_window.ui)
  if(NOT EXISTS ${WORK}/installed/${path})
    message(FATAL_ERROR "The installed bundle lacks ${path}")
  endif()
endforeach()
file(RENAME ${WORK}/installed ${WORK}/moved)
execute_process(COMMAND ${CMAKE_COMMAND} -E env VELORAN_SMOKE_BINARY=${WORK}/moved/bin/veloran ${SMOKE}
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "The moved bundle did not start and quit cleanly")
endif()
file(REMOVE_RECURSE ${WORK})
