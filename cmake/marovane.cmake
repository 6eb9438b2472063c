# mrv_test(NAME SOURCES... LIBS libs...): one GoogleTest program, its tests registered one by one with CTest.
function(mrv_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# mrv_share_test(PROGRAM FILTER): the PROGRAM's tests that FILTER names (a GoogleTest filter) once more, as one
# CTest test labelled "share", with their scratch directories on the test share that `./marovane share up`
# makes and their forked clients split between its two mounts; skipped when no share is up.
set(MRV_SHARE_DIR "${PROJECT_SOURCE_DIR}/build/share" CACHE PATH "where ./marovane share up mounts the test share")
function(mrv_share_test program filter)
  add_test(NAME share.${program}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run_on_share.sh ${MRV_SHARE_DIR} $<TARGET_FILE:${program}>
                   --gtest_filter=${filter})
  set_tests_properties(share.${program} PROPERTIES LABELS share SKIP_RETURN_CODE 77 TIMEOUT 600)
endfunction()

# mrv_share_only_test(NAME SOURCES... LIBS libs...): a GoogleTest program whose tests need the test share, run
# only as the "share" test.
function(mrv_share_only_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  mrv_share_test(${name} "*")
endfunction()

# mrv_bench(NAME SOURCES... LIBS libs...): one Google Benchmark program.
function(mrv_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES} ${B_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY MRV_BENCHMARKS ${name})
endfunction()

# mrv_resources(TARGET SCRIPT SYMBOL): compiles a resource script (beside the calling CMakeLists.txt) into
# TARGET's sources, as the function SYMBOL (a qualified name) that returns its ResourceTable.
function(mrv_resources target script symbol)
  get_filename_component(base ${script} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${base}_resources.cc)
  add_custom_command(
    OUTPUT ${out}
    COMMAND mrvrc ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${out} ${symbol} ${out}.d
    DEPENDS mrvrc ${script}
    DEPFILE ${out}.d)
  target_sources(${target} PRIVATE ${out})
endfunction()
