# Shared settings of the project's targets.

# Each header of a target compiled on its own, with the target's settings and its precompiled Qt
# headers: a batch of the unity build cannot hide an include that one of its headers lacks.
function(orvane_check_headers target)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.h$")
    if(NOT sources)
        return()
    endif()
    set(checks)
    foreach(header ${sources})
        cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
        set(check ${CMAKE_CURRENT_BINARY_DIR}/header_check/${relative}.cpp)
        # Twice, so that a header without its include guard fails too.
        file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${header}\"\n#include \"${header}\"\n")
        list(APPEND checks ${check})
    endforeach()
    add_library(${target}_headers OBJECT ${checks})
    target_link_libraries(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},LINK_LIBRARIES>)
    target_include_directories(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_precompile_headers(${target}_headers REUSE_FROM ${target})
    set_target_properties(${target}_headers PROPERTIES UNITY_BUILD OFF)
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
