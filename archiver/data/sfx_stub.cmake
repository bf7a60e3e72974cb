# The self-extractor stub: assembled from sfx_stub.asm into a DOS program image.
# Gives:
#   ZOK_SFX_STUB_IMAGE      the image (raw bytes, run at offset 0x100 of its segment)
#   ZOK_SFX_STUB_IMAGE_CPP  the image as zok::sfx_stub_image / zok::sfx_stub_image_size
#   zok_sfx_stub_layout     interface library: sfx_stub_layout.h with the image offsets
#                           the archiver patches, taken from the assembler's map file
#   sfx_stub_blob           in zok_ops: the image packed as an embedded blob
find_program(NASM_EXECUTABLE nasm REQUIRED)

set(sfx_stub_dir ${CMAKE_CURRENT_BINARY_DIR}/sfx_stub)
set(ZOK_SFX_STUB_IMAGE ${sfx_stub_dir}/sfx_stub.bin)
set(ZOK_SFX_STUB_IMAGE_CPP ${sfx_stub_dir}/sfx_stub_image.cpp)
set(sfx_stub_map ${sfx_stub_dir}/sfx_stub.map)
set(sfx_stub_layout ${sfx_stub_dir}/sfx_stub_layout.h)

# The assembler's map directive takes a name without blanks: it is named from beside it.
file(MAKE_DIRECTORY ${sfx_stub_dir})
add_custom_command(
  OUTPUT ${ZOK_SFX_STUB_IMAGE} ${sfx_stub_map}
  COMMAND ${NASM_EXECUTABLE} -f bin -DMAP_FILE=sfx_stub.map
          -o ${ZOK_SFX_STUB_IMAGE} ${CMAKE_CURRENT_LIST_DIR}/sfx_stub.asm
  WORKING_DIRECTORY ${sfx_stub_dir}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sfx_stub.asm
  COMMENT "Assembling the self-extractor stub")

add_custom_command(
  OUTPUT ${sfx_stub_layout}
  COMMAND ${CMAKE_COMMAND} -DMAP=${sfx_stub_map} -DOUTPUT=${sfx_stub_layout}
          -P ${CMAKE_CURRENT_LIST_DIR}/sfx_stub_layout.cmake
  DEPENDS ${sfx_stub_map} ${CMAKE_CURRENT_LIST_DIR}/sfx_stub_layout.cmake)

add_custom_command(
  OUTPUT ${ZOK_SFX_STUB_IMAGE_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ZOK_SFX_STUB_IMAGE} -DOUTPUT=${ZOK_SFX_STUB_IMAGE_CPP}
          -DNAME=sfx_stub_image -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
  DEPENDS ${ZOK_SFX_STUB_IMAGE} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake)

add_custom_target(sfx_stub DEPENDS ${ZOK_SFX_STUB_IMAGE} ${sfx_stub_layout} ${ZOK_SFX_STUB_IMAGE_CPP})

add_library(zok_sfx_stub_layout INTERFACE)
target_include_directories(zok_sfx_stub_layout INTERFACE ${sfx_stub_dir})
add_dependencies(zok_sfx_stub_layout sfx_stub)

# The archiver keeps the image packed, as the second blob beside its help text.
set(sfx_stub_blob_cpp ${sfx_stub_dir}/sfx_stub_blob.cpp)
add_custom_command(
  OUTPUT ${sfx_stub_blob_cpp}
  COMMAND lzh_pack ${ZOK_SFX_STUB_IMAGE} ${sfx_stub_blob_cpp} sfx_stub_blob
  DEPENDS ${ZOK_SFX_STUB_IMAGE} lzh_pack)
target_sources(zok_ops PRIVATE ${sfx_stub_blob_cpp})
target_link_libraries(zok_ops PRIVATE zok_sfx_stub_layout)

# The stub under DOSBox, on self-extracting files the tests build themselves.
set(sfx_tests_dir ${CMAKE_CURRENT_LIST_DIR}/../tests/sfx)
set(sfx_trace ${sfx_stub_dir}/TRACE.COM)
add_custom_command(
  OUTPUT ${sfx_trace}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${sfx_stub_dir}
  COMMAND ${NASM_EXECUTABLE} -f bin -o ${sfx_trace} ${sfx_tests_dir}/trace.asm
  DEPENDS ${sfx_tests_dir}/trace.asm
  COMMENT "Assembling the DOS call tracer of the stub tests")

file(GLOB sfx_test_sources CONFIGURE_DEPENDS ${sfx_tests_dir}/*.cpp)
add_executable(sfx_stub_tests ${sfx_test_sources} ${sfx_tests_dir}/../zok_runner.cpp ${ZOK_SFX_STUB_IMAGE_CPP} ${sfx_trace})
target_link_libraries(sfx_stub_tests PRIVATE zok_core zok_sfx_stub_layout GTest::gtest_main GTest::gmock util)
target_compile_options(sfx_stub_tests PRIVATE -Wno-missing-field-initializers)
target_compile_definitions(sfx_stub_tests PRIVATE SFX_TRACE_PROGRAM="${sfx_trace}" ZOK_BINARY="$<TARGET_FILE:zok>")
add_dependencies(sfx_stub_tests zok)
gtest_discover_tests(sfx_stub_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS zok TIMEOUT 120)
