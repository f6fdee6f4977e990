# Shared settings of the project's targets.

# Each header of a target compiled on its own, with the target's settings and its precompiled Qt
# headers: a batch of the unity build cannot hide an include that one of its headers lacks. Clang's tools
# parse them in batches, several times faster than the build's compiler could (cmake/check-header.sh):
# the "objects" of <target>_headers are those batches.
find_program(ORVANE_CLANG_CHECK NAMES clang-check)
if(ORVANE_CLANG_CHECK)
    # The compiler of the same release, for the precompiled headers the checks read.
    file(REAL_PATH ${ORVANE_CLANG_CHECK} clang_check_path)
    cmake_path(GET clang_check_path PARENT_PATH clang_bin)
    find_program(ORVANE_CLANGXX NAMES clang++ PATHS ${clang_bin} NO_DEFAULT_PATH)
endif()
if(NOT ORVANE_CLANGXX)
    message(WARNING "clang-check or clang++ not found (Debian package clang-tools): the headers are not checked on their own")
endif()
set(ORVANE_HEADER_CHECK_BATCH_SIZE 16)
function(orvane_check_headers target)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.h$")
    if(NOT sources OR NOT ORVANE_CLANGXX)
        return()
    endif()
    set(batches)
    set(checks)
    list(LENGTH sources count)
    set(index 0)
    foreach(header ${sources})
        cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
        set(check ${CMAKE_CURRENT_BINARY_DIR}/header_check/${relative}.cpp)
        # Twice, so that a header without its include guard fails too.
        file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${header}\"\n#include \"${header}\"\n")
        string(APPEND checks "#include \"${check}\"\n")
        math(EXPR index "${index} + 1")
        math(EXPR rest "${index} % ${ORVANE_HEADER_CHECK_BATCH_SIZE}")
        if(rest EQUAL 0 OR index EQUAL count)
            math(EXPR number "(${index} - 1) / ${ORVANE_HEADER_CHECK_BATCH_SIZE}")
            set(batch ${CMAKE_CURRENT_BINARY_DIR}/header_check/${target}_${number}.cpp)
            file(CONFIGURE OUTPUT ${batch} CONTENT "${checks}")
            list(APPEND batches ${batch})
            set(checks)
        endif()
    endforeach()
    add_library(${target}_headers OBJECT ${batches})
    target_link_libraries(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},LINK_LIBRARIES>)
    target_include_directories(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_precompile_headers(${target}_headers REUSE_FROM ${target})
    # Nothing links these objects: moc's output would be compiled for nothing.
    set_target_properties(${target}_headers PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
        CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/check-header.sh;${ORVANE_CLANGXX};${ORVANE_CLANG_CHECK}")
endfunction()

# Qt headers every translation unit includes, compiled once per target; the sources are compiled in
# batches (a unity build), so that each batch reads the headers its files share once.
function(orvane_precompile target)
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ${ORVANE_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${ORVANE_UNITY_BATCH_SIZE})
    if(ORVANE_UNITY_BUILD AND NOT ORVANE_SANITIZE)
        # Once the folder has added all its sources to the target.
        cmake_language(EVAL CODE "cmake_language(DEFER CALL orvane_check_headers [[${target}]])")
    endif()
    target_precompile_headers(${target} PRIVATE
        <QtCore/QDateTime>
        <QtCore/QHash>
        <QtCore/QList>
        <QtCore/QMap>
        <QtCore/QObject>
        <QtCore/QString>
        <QtCore/QStringList>
        <QtCore/QVariant>
        <QtCore/QVariantMap>
        <QCoro/QCoroTask>
        <memory>
        <optional>
        <functional>
    )
endfunction()

function(orvane_precompile_widgets target)
    orvane_precompile(${target})
    target_precompile_headers(${target} PRIVATE <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QPushButton>)
endfunction()

# One test executable per folder of tests/, each TEST a CTest test.
function(orvane_add_test_folder folder main_library)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    if(NOT sources)
        return()
    endif()
    set(target test_${folder})
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${main_library} ${ARGN})
    orvane_precompile(${target})
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false")
endfunction()
