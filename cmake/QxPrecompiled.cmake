# Precompiled headers. Most of a file's compile time goes on reading the same
# Qt and standard headers; each library reads the common ones once for all its
# files, and so does each folder of tests (its tests link the same libraries,
# so they are compiled with the same definitions and can share one header).
# QX_PCH=OFF builds without them (to check that every file includes what it uses).
option(QX_PCH "Precompile the Qt and standard headers most files include" ON)
# Making a precompiled header costs as much as compiling several files with the
# headers read plainly, and loading one still costs a few seconds per file (they
# are a few hundred megabytes), so only a group of at least this many files
# gets one.
set(QX_PCH_MIN_FILES 8 CACHE STRING "Fewest source files that share a precompiled header")

set(QX_PCH_CORE
    <algorithm> <array> <atomic> <cstdint> <cstring> <functional> <memory> <optional> <vector>
    <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QPointer> <QProcess>
    <QString> <QStringList> <QTimer>)
set(QX_PCH_WIDGETS
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QKeyEvent>
    <QLabel> <QLineEdit> <QListWidget> <QMenu> <QMessageBox> <QPainter> <QPushButton>
    <QTabWidget> <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(QX_PCH_TEST <QTest> <QSignalSpy> <QTemporaryDir> <QRandomGenerator>)

# Sets `out` to TRUE when `target` links Qt Widgets, directly or through the
# project's libraries.
function(qx_links_widgets target out)
    set(found FALSE)
    set(pending ${target})
    set(seen "")
    while(pending AND NOT found)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        if(current STREQUAL "Qt6::Widgets")
            set(found TRUE)
            break()
        endif()
        get_target_property(imported ${current} IMPORTED)
        if(imported)
            continue()
        endif()
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(libs ${current} ${property})
            if(libs)
                list(APPEND pending ${libs})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# qx_precompile(target [TEST]): the shared headers for the target's files, the
# widget ones when it links Qt Widgets, the test ones for a test binary.
function(qx_precompile target)
    if(NOT QX_PCH)
        return()
    endif()
    cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
    set(headers ${QX_PCH_CORE})
    qx_links_widgets(${target} widgets)
    if(widgets)
        list(APPEND headers ${QX_PCH_WIDGETS})
    endif()
    if(ARG_TEST)
        list(APPEND headers ${QX_PCH_TEST})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# qx_count_sources(out files...): how many of the files are C++ sources.
function(qx_count_sources out)
    list(FILTER ARGN INCLUDE REGEX "\\.cpp$")
    list(LENGTH ARGN count)
    set(${out} ${count} PARENT_SCOPE)
endfunction()

# qx_share_precompiled(target owner): the target's files use the owner's
# precompiled headers (the two must compile with the same definitions).
function(qx_share_precompiled target owner)
    if(QX_PCH)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()

# qx_moc_without_precompiled(target): the target's moc file is compiled without
# the precompiled headers. A test or a program has its classes' moc output
# included in its own sources, so that file is empty; loading a precompiled
# header of a few hundred megabytes still costs seconds, for each of them.
function(qx_moc_without_precompiled target)
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
