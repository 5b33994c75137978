# Small helpers shared by every folder of the build.

include(QxPrecompiled)

set(QX_WARNING_FLAGS -Wall -Wextra)
# Every build treats warnings as errors, CI's and a user's alike (the
# supported compiler is Debian 12's, which CI builds with), so a new warning
# cannot land unseen; QX_WERROR=OFF builds with another compiler's new warnings.
option(QX_WERROR "Treat compiler warnings in the project's own code as errors" ON)
if(QX_WERROR)
    list(APPEND QX_WARNING_FLAGS -Werror)
endif()

# Unity builds: a library's files are compiled a batch at a time, each batch
# one translation unit, so the headers they share (and the precompiled header)
# are read once per batch rather than once per file. Every build does so, CI's
# and a user's alike; QX_UNITY=OFF compiles file by file, which rebuilds less
# after an edit. That a file includes what it uses is checked file by file
# elsewhere (scripts/check-clang.sh), since a batch hides it.
option(QX_UNITY "Compile each library's sources in batches (unity build)" ON)
set(QX_UNITY_BATCH 8 CACHE STRING "Source files per batch of a unity build")

# Layers. Every library and program includes headers as "<folder>/<file>.h" from
# a view of its own: a build folder holding links to the source folders it owns
# (OWNS) and nothing else. A library hands its view on to whatever links it, so a
# target sees its own folders and those of the layers below it, and an include of
# a layer it does not link (a text/ file naming a widget, a feature naming the
# main window) fails to compile.
function(qx_layer_view target scope)
    qx_layer_view_in(${target} ${scope} "${CMAKE_BINARY_DIR}/views/${target}" ${ARGN})
endfunction()

# A view in the folder `view` of the build, linking the given source folders.
function(qx_layer_view_in target scope view)
    qx_make_view("${view}" ${ARGN})
    target_include_directories(${target} ${scope} "${view}")
endfunction()

# The links of a view, in the folder `view` of the build, to the given source
# folders.
function(qx_make_view view)
    foreach(folder ${ARGN})
        get_filename_component(parent "${view}/${folder}" DIRECTORY)
        # A link an older view made for a whole folder gives way to the
        # folder of links this view needs.
        if(IS_SYMLINK "${parent}")
            file(REMOVE "${parent}")
        endif()
        file(MAKE_DIRECTORY "${parent}")
        if(NOT EXISTS "${view}/${folder}")
            file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${view}/${folder}" SYMBOLIC)
        endif()
    endforeach()
endfunction()

# qx_add_library(name OWNS folders... PRIVATE_OWNS folders... SOURCES ... LIBS ...)
# A static library owning the given source folders (default: the calling
# folder). Folders under PRIVATE_OWNS are its own but seen by their own
# sources alone: neither the library's other folders nor what links it can
# include them (the window's shell above the concerns it is built of).
function(qx_add_library name)
    cmake_parse_arguments(ARG "" "" "OWNS;PRIVATE_OWNS;SOURCES;LIBS" ${ARGN})
    if(NOT ARG_OWNS)
        file(RELATIVE_PATH ARG_OWNS "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    qx_layer_view(${name} PUBLIC ${ARG_OWNS})
    if(ARG_PRIVATE_OWNS)
        set(view "${CMAKE_BINARY_DIR}/views/${name}.private")
        qx_make_view("${view}" ${ARG_PRIVATE_OWNS})
        foreach(folder ${ARG_PRIVATE_OWNS})
            set(own ${ARG_SOURCES})
            list(FILTER own INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/")
            set_property(SOURCE ${own} APPEND PROPERTY INCLUDE_DIRECTORIES "${view}")
        endforeach()
        # The moc file compiles the headers of every folder, these too.
        set_property(SOURCE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
            TARGET_DIRECTORY ${name} APPEND PROPERTY INCLUDE_DIRECTORIES "${view}")
    endif()
    target_compile_options(${name} PRIVATE ${QX_WARNING_FLAGS})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    qx_count_sources(count ${ARG_SOURCES})
    if(NOT count LESS QX_PCH_MIN_FILES)
        qx_precompile(${name})
    endif()
    if(QX_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QX_UNITY_BATCH})
    endif()
endfunction()

# qx_add_program(name OWNS folders... SOURCES ... LIBS ...)
function(qx_add_program name)
    cmake_parse_arguments(ARG "" "" "OWNS;SOURCES;LIBS" ${ARGN})
    if(NOT ARG_OWNS)
        file(RELATIVE_PATH ARG_OWNS "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    qx_layer_view(${name} PRIVATE ${ARG_OWNS})
    target_compile_options(${name} PRIVATE ${QX_WARNING_FLAGS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    qx_moc_without_precompiled(${name})
endfunction()

# qx_add_test(name SOURCES ... LIBS ... LABEL label)
# One QtTest binary, run headless under CTest. The environment names the
# folder's data/ (QX_TEST_DATA), the repository root (QX_SOURCE_DIR) and the
# build (QX_BINARY_DIR); tests read them through tests/common/TestPaths.h.
# No path is compiled in, so the compiler cache serves every checkout.
# A build that runs several times slower (under the sanitizers) gives every
# test that many times its time limit.
set(QX_TEST_TIMEOUT_SCALE 1 CACHE STRING "Multiplier of every test's time limit")

function(qx_add_test name)
    cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${QX_WARNING_FLAGS})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    qx_moc_without_precompiled(${name})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${QX_TEST_TIMEOUT_SCALE}")
    set_tests_properties(${name} PROPERTIES
        LABELS "${ARG_LABEL}"
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QX_SOURCE_DIR=${CMAKE_SOURCE_DIR};QX_BINARY_DIR=${CMAKE_BINARY_DIR};QX_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()

# qx_add_tests_in_folder(LABEL label LIBS ...)
# Every tst_*.cpp of the calling folder becomes one test binary; a file
# tst_name.extra.cpp beside it is compiled into that binary too. The folder's
# tests that link only the folder's libraries share one precompiled header,
# made by a target of their own, when they have enough files between them; a
# test the folder links to more libraries (after this call) is compiled with
# other definitions, which the compiler refuses in a shared header, and a
# header of its own would cost more than it saves, so it has none.
function(qx_add_tests_in_folder)
    cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
    set(names "")
    foreach(src ${tests})
        get_filename_component(name ${src} NAME_WE)
        if(NOT src MATCHES "\\.[^./]+\\.cpp$")
            file(GLOB extras CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}.*.cpp")
            qx_add_test(${name} SOURCES ${src} ${extras} LIBS ${ARG_LIBS} LABEL ${ARG_LABEL})
            list(APPEND names ${name})
        endif()
    endforeach()
    if(QX_PCH AND names)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL qx_precompile_tests [[${names}]] [[${ARG_LIBS}]])")
    endif()
endfunction()

# Run when the folder's CMakeLists.txt is done, so that every test's libraries
# are known: see qx_add_tests_in_folder.
function(qx_precompile_tests names libs)
    set(common Qt6::Test ${libs})
    set(sharing "")
    set(files 0)
    foreach(name ${names})
        get_target_property(linked ${name} LINK_LIBRARIES)
        if("${linked}" STREQUAL "${common}")
            list(APPEND sharing ${name})
            get_target_property(sources ${name} SOURCES)
            qx_count_sources(count ${sources})
            math(EXPR files "${files} + ${count}")
        endif()
    endforeach()
    if(files LESS QX_PCH_MIN_FILES)
        return()
    endif()
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(MAKE_C_IDENTIFIER "${folder}" id)
    set(shared qx_pch_${id})
    add_library(${shared} OBJECT "${CMAKE_SOURCE_DIR}/cmake/PrecompiledOnly.cpp")
    set_target_properties(${shared} PROPERTIES AUTOMOC OFF)
    target_include_directories(${shared} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(${shared} PRIVATE ${QX_WARNING_FLAGS})
    target_link_libraries(${shared} PRIVATE ${common})
    qx_precompile(${shared} TEST)
    foreach(name ${sharing})
        qx_share_precompiled(${name} ${shared})
    endforeach()
endfunction()

# qx_add_benchmarks_in_folder(LIBS ...): every bench_*.cpp becomes one Google Benchmark binary.
function(qx_add_benchmarks_in_folder)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bench_*.cpp")
    foreach(src ${benches})
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src})
        target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
        target_compile_options(${name} PRIVATE ${QX_WARNING_FLAGS})
        target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    endforeach()
endfunction()
