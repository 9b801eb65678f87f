# Installs the build BUILD into DIR/prefix, plays one level with the installed game from an unrelated
# folder, then takes a level away from the installed assets and expects the game to name it.
string(REPLACE "|" ";" emulator "${EMULATOR}")
set(prefix ${DIR}/prefix)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(file bin/archer-duel share/archer-duel/assets/index.txt share/archer-duel/assets/fonts/DejaVuSans.ttf
             share/applications/archer-duel.desktop)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()

execute_process(COMMAND ${emulator} ${prefix}/bin/archer-duel --headless --autoplay 1 --seed 1 --data-dir ${DIR}/save
                WORKING_DIRECTORY ${DIR}/elsewhere OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^level 1 Tutorial (won|lost) money [0-9]+ turns [0-9]+\n(summary [^\n]*\n)?$")
  message(FATAL_ERROR "the installed game did not play (${rc}):\n${out}\n${err}")
endif()

file(REMOVE ${prefix}/share/archer-duel/assets/levels/Level1.json)
execute_process(COMMAND ${emulator} ${prefix}/bin/archer-duel --headless --autoplay 1 --data-dir ${DIR}/save
                WORKING_DIRECTORY ${DIR}/elsewhere OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT err MATCHES "${prefix}/share/archer-duel/assets/levels")
  message(FATAL_ERROR "without its Level1 the installed game should fail naming it (${rc}):\n${out}\n${err}")
endif()
