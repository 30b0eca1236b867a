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
    # -O1 keeps the reports exact and runs the long soak dive in a fraction of the -O0 time. GCC's
    # maybe-uninitialized warning misfires inside libstdc++ (std::regex) under the instrumentation.
    add_compile_options(-O1 -fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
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

# The include fence: one stub per header that code outside render and the backends may not
# include (render and backend headers, SDL, cairo, pango), each an #error. Every library outside
# render and the backends compiles with the fence ahead of src/ on its include path, so such an
# include stops the build with a line that says why, instead of compiling by accident.
set(SALTVANE_FENCE_DIR ${CMAKE_BINARY_DIR}/include-fence)

function(saltvane_fence_stub include why)
    file(CONFIGURE OUTPUT ${SALTVANE_FENCE_DIR}/${include}
        CONTENT "#error \"${include}: ${why} (docs/includes.md)\"\n" @ONLY)
endfunction()

# Called once, after the SDL, cairo and pango packages are found.
function(saltvane_make_include_fence)
    file(GLOB_RECURSE own_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
        ${PROJECT_SOURCE_DIR}/src/platform/render/*.h ${PROJECT_SOURCE_DIR}/src/platform/backend/*.h)
    foreach(header ${own_headers})
        saltvane_fence_stub(${header} "only the app, tools and tests that link render or a backend include this")
    endforeach()
    set(why "SDL, cairo and pango belong to render and the backends")
    foreach(dir ${SDL2_INCLUDE_DIRS} ${CAIRO_INCLUDE_DIRS} ${PANGOCAIRO_INCLUDE_DIRS})
        get_filename_component(leaf ${dir} NAME)
        if(leaf MATCHES "^(SDL2|cairo)$")
            file(GLOB headers RELATIVE ${dir} ${dir}/*.h)
            foreach(header ${headers})
                saltvane_fence_stub(${header} "${why}")
                saltvane_fence_stub(${leaf}/${header} "${why}")
            endforeach()
        elseif(leaf STREQUAL "pango-1.0")
            file(GLOB headers RELATIVE ${dir} ${dir}/pango/*.h)
            foreach(header ${headers})
                saltvane_fence_stub(${header} "${why}")
            endforeach()
        endif()
    endforeach()
endfunction()

# Puts the fence on TARGET's include path, ahead of everything else.
function(saltvane_fence target)
    target_include_directories(${target} BEFORE PRIVATE ${SALTVANE_FENCE_DIR})
endfunction()

# saltvane_check_headers(NAME [DIRS dirs...] [FILES headers...] [DEPS libs...] [FENCE])
# Every header below DIRS (and each of FILES) compiles on its own: one generated source per
# header that includes it twice (the second time proves its include guard), all built as the
# object library NAME_headers with DEPS' settings, as part of the normal build.
option(SALTVANE_CHECK_HEADERS "Compile every header of src/ on its own" ON)
function(saltvane_check_headers name)
    cmake_parse_arguments(ARG "FENCE" "" "DIRS;FILES;DEPS" ${ARGN})
    if(NOT SALTVANE_CHECK_HEADERS)
        return()
    endif()
    set(headers ${ARG_FILES})
    foreach(dir ${ARG_DIRS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.h)
        list(APPEND headers ${found})
    endforeach()
    if(NOT headers)
        return()
    endif()
    list(SORT headers)
    set(sources "")
    foreach(header ${headers})
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${header})
        set(source ${CMAKE_BINARY_DIR}/header-check/${rel}.cpp)
        file(CONFIGURE OUTPUT ${source}
            CONTENT "#include \"${rel}\"\n#include \"${rel}\"\n" @ONLY)
        list(APPEND sources ${source})
    endforeach()
    add_library(${name}_headers OBJECT ${sources})
    target_compile_options(${name}_headers PRIVATE ${SALTVANE_WARNINGS})
    target_link_libraries(${name}_headers PRIVATE ${ARG_DEPS})
    if(ARG_FENCE)
        saltvane_fence(${name}_headers)
    endif()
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
    # Render and the backends talk to SDL, cairo and pango: they stay out of the `platform`
    # aggregate, so only the app, tests and tools that name them link them. Everything else
    # compiles behind the include fence.
    set(seam OFF)
    if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/src/platform/(render|backend)(/|$)")
        set(seam ON)
    endif()
    if(name MATCHES "^platform_" AND NOT seam)
        set_property(GLOBAL APPEND PROPERTY SALTVANE_PLATFORM_LIBS ${name})
    endif()
    if(NOT srcs)
        # A module that has only headers so far.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        saltvane_check_headers(${name} DIRS ${CMAKE_CURRENT_SOURCE_DIR} DEPS ${name} FENCE)
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${SALTVANE_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(NOT seam)
        saltvane_fence(${name})
    endif()
    # A module's own headers; vorn and the game library name their folders themselves.
    if(name MATCHES "^platform_")
        if(seam)
            saltvane_check_headers(${name} DIRS ${CMAKE_CURRENT_SOURCE_DIR}
                DEPS ${name} ${ARG_PRIVATE_DEPS})
        else()
            saltvane_check_headers(${name} DIRS ${CMAKE_CURRENT_SOURCE_DIR}
                DEPS ${name} ${ARG_PRIVATE_DEPS} FENCE)
        endif()
    endif()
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
