# One function for each kind of target, so that a folder's CMakeLists.txt only names what the folder builds on.

# Every source below the current folder, but for the other operating system's sub-folders.
function(vexor_folder_sources result)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "(^|/)posix/")
    else()
        list(FILTER sources EXCLUDE REGEX "(^|/)win32/")
    endif()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Adds every sub-folder that has a CMakeLists.txt.
function(vexor_add_subfolders)
    file(GLOB lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
    list(TRANSFORM lists REPLACE "/CMakeLists.txt$" "")
    list(REMOVE_ITEM lists ${ARGN})
    foreach(folder IN LISTS lists)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# vexor_library(NAME [LIBRARY...]): the current folder as one library.
function(vexor_library name)
    vexor_folder_sources(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# vexor_tests(LABEL [LIBRARY...]): the current folder as the GoogleTest program LABEL_tests.
# Sources in a "fixtures" sub-folder are left for the caller to build.
function(vexor_tests label)
    vexor_folder_sources(sources)
    list(FILTER sources EXCLUDE REGEX "(^|/)fixtures/")
    add_executable(${label}_tests ${sources})
    target_link_libraries(${label}_tests PRIVATE ${ARGN} test_support GTest::gmock_main)
    if(WIN32)
        # A process takes a second to start under Wine, so a folder's tests share one.
        add_test(NAME ${label} COMMAND wine $<TARGET_FILE:${label}_tests> --gtest_brief=1)
        set_tests_properties(${label} PROPERTIES LABELS ${label} TIMEOUT 300)
    else()
        gtest_discover_tests(${label}_tests TEST_PREFIX ${label}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            NO_PRETTY_VALUES PROPERTIES LABELS ${label} TIMEOUT 120)
    endif()
endfunction()

# vexor_benchmarks(NAME [LIBRARY...]): the current folder as the Google Benchmark program NAME_bench.
function(vexor_benchmarks name)
    vexor_folder_sources(sources)
    add_executable(${name}_bench ${sources})
    target_link_libraries(${name}_bench PRIVATE ${ARGN} test_support benchmark::benchmark_main)
    set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/benchmarks)
    add_dependencies(benchmarks ${name}_bench)
endfunction()

# vexor_fuzzer(NAME [LIBRARY...]): NAME.cpp as the libFuzzer program NAME_fuzz.
# Its seeds are written at build time by "seeds.py NAME FOLDER" of the current folder.
function(vexor_fuzzer name)
    add_executable(${name}_fuzz ${name}.cpp)
    target_link_libraries(${name}_fuzz PRIVATE ${ARGN} test_support)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzers)

    set(seeds ${PROJECT_BINARY_DIR}/seeds/${name})
    add_custom_command(OUTPUT ${seeds}.stamp
        COMMAND ${CMAKE_COMMAND} -E make_directory ${seeds}
        COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${PROJECT_SOURCE_DIR}/fuzz:${PROJECT_SOURCE_DIR}/sample:${PROJECT_SOURCE_DIR}/tests
            ${PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/seeds.py ${name} ${seeds}
        COMMAND ${CMAKE_COMMAND} -E touch ${seeds}.stamp
        DEPENDS seeds.py COMMENT "Writing the seeds of ${name}_fuzz")
    target_sources(${name}_fuzz PRIVATE ${seeds}.stamp)
    add_dependencies(fuzzers ${name}_fuzz)
endfunction()
