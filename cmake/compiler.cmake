# Language level, warnings, optimisation and sanitizers for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

find_program(CCACHE ccache)
if(CCACHE)
    # With paths made relative, every checkout on a machine shares one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wshadow -Werror -Wno-missing-field-initializers)

# A client's prediction must agree with its server to the bit, whichever compiler built each.
add_compile_options(-ffp-contract=off)

# Modules own raw memory that the engine views as typed records.
add_compile_options(-fno-strict-aliasing)

if(VEXOR_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_options(-O1 -g1 -fno-omit-frame-pointer ${sanitizers})
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(${sanitizers} -fuse-ld=lld)
else()
    add_compile_options(-O2 -g1)
endif()

if(VEXOR_FUZZERS)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(WIN32)
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    add_link_options(-static LINKER:--stack,8388608)
endif()
