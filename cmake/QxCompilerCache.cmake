# The compiler cache, when ccache is installed (QX_CCACHE=OFF leaves it out).
# Paths under the source tree are hashed relative to the build folder
# (base_dir) and the build folder itself is not hashed, so another checkout of
# the same sources (a second work tree, a CI clone) takes its objects from the
# cache an earlier build filled. Precompiled headers are new files in every
# build folder: the sloppiness lets the cache look past their times and the
# defines they were made with (the header's own hash still counts).
# CCACHE_DIR and the cache's size stay the user's (CI sets its own).
option(QX_CCACHE "Compile through ccache when it is installed" ON)
find_program(CCACHE_PROGRAM ccache)
if(QX_CCACHE AND CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            "${CCACHE_PROGRAM}")
endif()
