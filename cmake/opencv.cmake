# SPDX-License-Identifier: GPL-3.0-or-later
# OpenCV's core and image processing (libopencv-imgproc-dev, which brings libopencv-core-dev), as
# the imported target PugnaroOpenCV: the target maker lays the damage into a photo with it, and
# the game links none of it. Debian's packages of single modules ship neither a CMake package nor
# a pkg-config file, so the headers and libraries are looked for by name. OPENCV_FOUND says
# whether they are there.
if(TARGET PugnaroOpenCV)
    return()
endif()
find_path(PUGNARO_OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4)
find_library(PUGNARO_OPENCV_CORE opencv_core)
find_library(PUGNARO_OPENCV_IMGPROC opencv_imgproc)
if(PUGNARO_OPENCV_INCLUDE_DIR AND PUGNARO_OPENCV_CORE AND PUGNARO_OPENCV_IMGPROC)
    set(OPENCV_FOUND TRUE)
    add_library(PugnaroOpenCV INTERFACE IMPORTED)
    # A system header: its own warnings are not the project's.
    target_include_directories(PugnaroOpenCV SYSTEM INTERFACE ${PUGNARO_OPENCV_INCLUDE_DIR})
    target_link_libraries(PugnaroOpenCV INTERFACE ${PUGNARO_OPENCV_IMGPROC} ${PUGNARO_OPENCV_CORE})
else()
    set(OPENCV_FOUND FALSE)
endif()
