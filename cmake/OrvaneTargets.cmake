# Shared settings of the project's targets.

# Qt headers every translation unit includes, compiled once per target; the sources are compiled in
# batches (a unity build), so that each batch reads the headers its files share once.
function(orvane_precompile target)
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ${ORVANE_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${ORVANE_UNITY_BATCH_SIZE})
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
