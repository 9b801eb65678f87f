# Runs the game's bot for 20 levels headless and checks that it printed one result line per level and
# that no player turn stalled, then compares those lines and the keys of the save with the golden record
# GOLDEN (when given).
#   -DEXE=archer-duel -DDIR=folder for the save [-DEMULATOR=qemu|args] [-DGOLDEN=file]
#   [-DUPDATE=ON: write GOLDEN instead of comparing]
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${emulator} ${EXE} --headless --autoplay 20 --seed 1 --data-dir ${DIR}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(out MATCHES "(^|\n)stalled ")
  message(FATAL_ERROR "a player turn stalled (over 60 s of game time):\n${out}\n${err}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "archer-duel --autoplay 20 exited with ${rc}\n${out}\n${err}")
endif()
string(REGEX MATCHALL "level [0-9]+ [A-Za-z0-9]+ (won|lost) money [0-9]+ turns [0-9]+\n" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 20)
  message(FATAL_ERROR "expected 20 level lines, got ${count}:\n${out}")
endif()
# Then the summary line, last.
if(NOT out MATCHES "\nsummary won [0-9]+ lost [0-9]+ median-turns [0-9]+ money [0-9]+\n$")
  message(FATAL_ERROR "no summary line at the end:\n${out}")
endif()
string(REGEX REPLACE "summary [^\n]*\n$" "" levels_out "${out}")
string(REGEX MATCHALL "\n[^l][^\n]*" stray "\n${levels_out}")
if(stray)
  message(FATAL_ERROR "lines other than level lines on standard output:\n${out}")
endif()
# The save it leaves, as --print-save shows it: one sorted line per key with its type.
execute_process(COMMAND ${emulator} ${EXE} --data-dir ${DIR} --print-save OUTPUT_VARIABLE save RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT save MATCHES "LevelManager_tutorialFinished int 1\n"
   OR NOT save MATCHES "PlayerDataManager_unlockedArrows string 0_0\\*3_[0-9]+\n"
   OR NOT save MATCHES "ResourceManager_money int [0-9]+\nSettings_AudioMute int 0\n$")
  message(FATAL_ERROR "unexpected save after the autoplay (${rc}):\n${save}")
endif()
string(REGEX REPLACE "([^ \n]+ [a-z]+) [^\n]*" "\\1" keys "${save}")
set(record "${out}${keys}")
if(GOLDEN)
  if(UPDATE)
    file(WRITE ${GOLDEN} "${record}")
    message(STATUS "wrote ${GOLDEN}")
  else()
    file(READ ${GOLDEN} golden)
    if(NOT record STREQUAL golden)
      file(WRITE ${DIR}/record.txt "${record}")
      execute_process(COMMAND diff -u ${GOLDEN} ${DIR}/record.txt OUTPUT_VARIABLE difference)
      message(FATAL_ERROR "the autoplay differs from the golden record (scripts/golden-autoplay --update "
                          "writes a new one after a change of gameplay):\n${difference}")
    endif()
  endif()
endif()
message(STATUS "${out}${save}")
