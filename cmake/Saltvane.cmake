# Helpers shared by every module's CMakeLists.txt.

set(SALTVANE_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 at -O3 reports impossible overlaps inside std::string concatenation (GCC bug 105329).
    list(APPEND SALTVANE_WARNINGS -Wno-restrict)
endif()
if(SALTVANE_WERROR)
    list(APPEND SALTVANE_WARNINGS -Werror)
endif()

if(SALTVANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Adds every sub-folder of DIR that has a CMakeLists.txt, in name order.
function(saltvane_add_subdirs dir)
    if(NOT EXISTS ${dir})
        return()
    endif()
    file(GLOB children LIST_DIRECTORIES true ${dir}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# saltvane_library(NAME [SOURCES files...] [GLOB] [DEPS libs...] [PRIVATE_DEPS libs...])
# A static library of one module. With GLOB, every .cpp below the current folder is a source.
# Headers are included as "platform/events/Event.h", relative to src/.
function(saltvane_library name)
    cmake_parse_arguments(ARG "GLOB" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    set(srcs ${ARG_SOURCES})
    if(ARG_GLOB)
        file(GLOB_RECURSE globbed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
        list(APPEND srcs ${globbed})
    endif()
    if(name MATCHES "^platform_")
        set_property(GLOBAL APPEND PROPERTY SALTVANE_PLATFORM_LIBS ${name})
    endif()
    if(NOT srcs)
        # A module that has only headers so far.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${SALTVANE_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# saltvane_test(NAME SOURCES files... DEPS libs...)
# One GoogleTest executable, registered with CTest case by case.
function(saltvane_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_compile_options(${name} PRIVATE ${SALTVANE_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        SALTVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        SALTVANE_RUNTIME_DIR="${SALTVANE_RUNTIME_DIR}"
        SALTVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    include(GoogleTest)
    # The environment (headless drivers, install folder) is set by tests/support/TestMain.cpp.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# saltvane_bench(NAME SOURCES files... DEPS libs...)
function(saltvane_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
    target_compile_options(${name} PRIVATE ${SALTVANE_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
