# Builds one target of the build tree and checks the outcome: EXPECT is "builds", or a text that
# the failed build's output must hold (so that a failure for any other reason is not a pass).
# cmake -DBUILD_DIR=... -DTARGET=... -DEXPECT=... -P ExpectBuild.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "builds")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${TARGET} should build:\n${out}")
    endif()
    return()
endif()
if(rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} built, but it should have stopped with \"${EXPECT}\"")
endif()
string(FIND "${out}" "${EXPECT}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${TARGET} failed, but not with \"${EXPECT}\":\n${out}")
endif()
