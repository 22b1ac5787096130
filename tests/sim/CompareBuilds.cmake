# Runs two builds of dreadmoor-sim on the same crowded outbreak and fails unless their CSVs
# are byte for byte the same. Called with RELEASE_SIM, THIS_SIM and OUT_DIR.
if(NOT EXISTS "${RELEASE_SIM}")
  message(FATAL_ERROR "no Release build of dreadmoor-sim at ${RELEASE_SIM}; build it first")
endif()
set(args --seed 1 --seconds 300 --humans 60 --zombies 20 --width 400 --height 300)
foreach(build RELEASE THIS)
  execute_process(COMMAND ${${build}_SIM} ${args} --csv ${OUT_DIR}/agree-${build}.csv
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${${build}_SIM} failed: ${status}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT_DIR}/agree-RELEASE.csv
                        ${OUT_DIR}/agree-THIS.csv
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the two builds disagree: compare ${OUT_DIR}/agree-RELEASE.csv with "
                      "${OUT_DIR}/agree-THIS.csv")
endif()
