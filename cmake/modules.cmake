# Game modules: one set of sources built both as a native library and as bytecode.

find_program(CLANG clang++ REQUIRED)
find_program(WASM_LD wasm-ld REQUIRED)

# Compiles sources with Clang whatever this build's own compiler and target are.
function(vexor_clang_objects result folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FLAGS;SOURCES")
    set(objects ${${result}})
    foreach(source IN LISTS arg_SOURCES)
        cmake_path(ABSOLUTE_PATH source NORMALIZE)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
        string(MAKE_C_IDENTIFIER ${relative} stem)
        set(object ${folder}/${stem}.o)
        add_custom_command(OUTPUT ${object}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${CLANG} -std=c++20 -Wall -Wextra -Wshadow -Werror
                -Wno-missing-field-initializers -I${PROJECT_SOURCE_DIR}/src ${arg_FLAGS}
                -MD -MF ${object}.d -c ${source} -o ${object}
            DEPENDS ${source} DEPFILE ${object}.d COMMENT "Compiling ${relative} with Clang" VERBATIM)
        list(APPEND objects ${object})
    endforeach()
    set(${result} ${objects} PARENT_SCOPE)
endfunction()

# vexor_bytecode(TARGET NAME name FOLDER folder [OPTIMIZE -O2] SOURCES source...)
# Builds folder/vm/name.zvm and its name.map. The WebAssembly that it comes from is TARGET.wasm in the current folder.
function(vexor_bytecode target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;FOLDER;OPTIMIZE" "SOURCES")
    if(NOT arg_OPTIMIZE)
        set(arg_OPTIMIZE -O2)
    endif()
    set(modules ${PROJECT_SOURCE_DIR}/sample/modules)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(image ${arg_FOLDER}/vm/${arg_NAME})

    # The WASI target is named only for the sake of its standard headers; none of its libraries is linked.
    set(flags --target=wasm32-wasi -mcpu=mvp -I${modules} -ffp-contract=off -fno-strict-aliasing -fno-exceptions
        -fno-rtti -fno-threadsafe-statics -Wglobal-constructors)
    set(objects)
    vexor_clang_objects(objects ${work}.objects FLAGS ${flags} ${arg_OPTIMIZE} SOURCES ${arg_SOURCES})
    vexor_clang_objects(objects ${work}.objects FLAGS ${flags} -O2 -ffreestanding SOURCES ${modules}/runtime/bytecode.cpp)

    # The translator keeps its globals and the call table below the module's own data.
    add_custom_command(OUTPUT ${work}.wasm ${image}.zvm ${image}.map
        COMMAND ${WASM_LD} --no-entry --export=vmMain --global-base=8192 -z stack-size=131072 ${objects} -o ${work}.wasm
        COMMAND ${CMAKE_COMMAND} -E make_directory ${arg_FOLDER}/vm
        COMMAND ${WASM2ZVM} ${work}.wasm ${image}.zvm ${image}.map
        DEPENDS ${objects} wasm2zvm ${WASM2ZVM} COMMENT "Translating ${arg_NAME}.zvm" VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${image}.zvm)
endfunction()

# vexor_module(TARGET NAME name FOLDER folder SOURCES source...)
# Builds the bytecode, and the library folder/namex86_64.dll or .so. Sources include "runtime/module.h".
function(vexor_module target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;FOLDER" "SOURCES")
    set(modules ${PROJECT_SOURCE_DIR}/sample/modules)

    add_library(${target}_native MODULE ${arg_SOURCES} ${modules}/runtime/native.cpp)
    target_include_directories(${target}_native PRIVATE ${PROJECT_SOURCE_DIR}/src ${modules})
    # A unique symbol would keep the library loaded, and its variables as they were, through a restart.
    target_compile_options(${target}_native PRIVATE -fno-exceptions -fno-rtti $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
    set_target_properties(${target}_native PROPERTIES PREFIX "" OUTPUT_NAME ${arg_NAME}x86_64
        LIBRARY_OUTPUT_DIRECTORY ${arg_FOLDER} CXX_VISIBILITY_PRESET hidden)

    vexor_bytecode(${target}_bytecode ${ARGN})
    add_custom_target(${target})
    add_dependencies(${target} ${target}_native ${target}_bytecode)
endfunction()
