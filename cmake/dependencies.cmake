# The four linked libraries, and the interpreter that generates the sample game and runs the end-to-end tests.

set(ZLIB_USE_STATIC_LIBS ${WIN32})
set(CURL_NO_CURL_CMAKE ON)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(CURL REQUIRED)

find_path(PCRE_INCLUDE_DIR pcre.h REQUIRED)
find_library(PCRE_LIBRARY pcre REQUIRED)
add_library(PCRE::PCRE UNKNOWN IMPORTED)
set_target_properties(PCRE::PCRE PROPERTIES
    IMPORTED_LOCATION ${PCRE_LIBRARY} INTERFACE_INCLUDE_DIRECTORIES ${PCRE_INCLUDE_DIR})

if(WIN32)
    target_compile_definitions(PCRE::PCRE INTERFACE PCRE_STATIC)
    target_compile_definitions(CURL::libcurl INTERFACE CURL_STATICLIB)
    target_link_libraries(CURL::libcurl INTERFACE ws2_32 crypt32 bcrypt)
    # Linked statically, so their licences go with the executable. zlib's comes from its MinGW package.
    install(DIRECTORY ${VEXOR_WINDOWS_LIBRARIES}/licenses/ DESTINATION licenses)
endif()

# Debian's Python packages belong to Debian's own interpreter, which need not be the first on the path.
find_program(PYTHON python3 HINTS /usr/bin REQUIRED)
