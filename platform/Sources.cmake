# The platform's sources by sublayer (see the README's layout section). The platform's
# targets are made from these lists, and the fuzz targets build the same lists again with
# the fuzzer's instrumentation, so a file added to a folder reaches both.
#   LVEX_UNITS_SOURCES      src/units/: the class-library units and their private headers
#   LVEX_STREAMING_SOURCES  src/streaming/: the layout text reader, the class registry, the
#                           form loader and the embedded resources; plain C++, no Qt
#   LVEX_TOOLKIT_SOURCES    src/toolkit/: the seam to Qt (peers, window services, layer
#                           effects, font matching), without the process entry
#   LVEX_ENTRY_SOURCES      src/toolkit/Main.cpp: the process entry, a library of its own
set(LVEX_PLATFORM_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB LVEX_UNITS_SOURCES CONFIGURE_DEPENDS ${LVEX_PLATFORM_DIR}/src/units/*.cpp
                                               ${LVEX_PLATFORM_DIR}/src/units/*.h)
file(GLOB LVEX_STREAMING_SOURCES CONFIGURE_DEPENDS ${LVEX_PLATFORM_DIR}/src/streaming/*.cpp
                                                   ${LVEX_PLATFORM_DIR}/src/streaming/*.h)
file(GLOB LVEX_TOOLKIT_SOURCES CONFIGURE_DEPENDS ${LVEX_PLATFORM_DIR}/src/toolkit/*.cpp
                                                 ${LVEX_PLATFORM_DIR}/src/toolkit/*.h)
set(LVEX_ENTRY_SOURCES ${LVEX_PLATFORM_DIR}/src/toolkit/Main.cpp)
list(REMOVE_ITEM LVEX_TOOLKIT_SOURCES ${LVEX_ENTRY_SOURCES})
