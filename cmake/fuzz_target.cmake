# Every fuzz target is made by j8_fuzz_target, so that each one is fuzzed and each one's
# seeds are tested:
#   j8_fuzz_target(NAME SOURCES files... LIBRARIES libraries... LABEL label)
# With -DJ8_FUZZ=ON (clang) NAME is a libFuzzer binary, built by the fuzz_targets target;
# scripts/fuzz.sh runs it on seeds/NAME/ beside the CMakeLists.txt that made it. In every
# other build NAME_replay runs the target once over each of those seeds, as the test
# NAME_seeds with the given label.
add_custom_target(fuzz_targets)

function(j8_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "SOURCES;LIBRARIES")
  if(J8_FUZZ)
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${name})
  else()
    add_executable(${name}_replay ${arg_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${arg_LIBRARIES})
    add_dependencies(fuzz_targets ${name}_replay)
    add_test(NAME ${name}_seeds COMMAND ${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
    set_tests_properties(${name}_seeds PROPERTIES LABELS "${arg_LABEL}" TIMEOUT 300)
  endif()
endfunction()
