# What cmake --install puts where.
#
# Component demo: the program Project1, its desktop entry, icons and manual
# page, and lvex-preview with its manual page
# page (installed from src/CMakeLists.txt and below).
# Component dev: the engine as a package that other programs build against:
#   include/lvexalpha/             the class library's public headers, lvexalpha.h and
#                                  lvexalpha_version.h (<lvexalpha/lvexalpha_version.h>)
#   lib/liblvexalpha.a, liblvex-platform.a, liblvexalpha-main.a
#   lib/cmake/LVexAlpha/           find_package(LVexAlpha): targets LVex::lvexalpha,
#                                  LVex::platform, LVex::main, and the function
#                                  lvex_embed_resource
#   lib/pkgconfig/lvexalpha.pc, lvexalpha-main.pc   for builds without CMake
#
# The libraries are static: the class library is young and still grows, so
# there is no binary interface to promise between versions yet, and a program
# built on it carries no runtime package of ours.

include(CMakePackageConfigHelpers)

set(LVEX_PACKAGE_NAME LVexAlpha)
set(LVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${LVEX_PACKAGE_NAME})

# ---- The demo -----------------------------------------------------------------

# Manual pages and the Debian changelog are installed compressed, as Debian
# ships them; gzip -n keeps the bytes the same from build to build.
function(lvex_gzip output input)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND gzip -9nc "${input}" > "${output}"
    DEPENDS "${input}"
    COMMENT "Compressing ${input}"
    VERBATIM)
endfunction()

set(LVEX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
lvex_gzip(${CMAKE_BINARY_DIR}/packaging/Project1.1.gz ${LVEX_PACKAGING_DIR}/Project1.1)
lvex_gzip(${CMAKE_BINARY_DIR}/packaging/lvex-preview.1.gz ${LVEX_PACKAGING_DIR}/lvex-preview.1)
lvex_gzip(${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz ${LVEX_PACKAGING_DIR}/changelog.Debian)
add_custom_target(lvex_packaging_files ALL
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/Project1.1.gz ${CMAKE_BINARY_DIR}/packaging/lvex-preview.1.gz
          ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)

install(FILES ${CMAKE_BINARY_DIR}/packaging/Project1.1.gz ${CMAKE_BINARY_DIR}/packaging/lvex-preview.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT demo)

# A stripping install also drops the compiler's notes from the programs, as
# Debian's packages ship them.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program Project1 lvex-preview)
      set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note \"\${file}\"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"could not strip \${file}\")
      endif()
    endforeach()
  endif()" COMPONENT demo)

# ---- The engine as a package --------------------------------------------------

file(GLOB LVEX_PUBLIC_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/include/*.h)
install(FILES ${LVEX_PUBLIC_HEADERS} ${PROJECT_SOURCE_DIR}/src/lvexalpha.h
              ${PROJECT_BINARY_DIR}/include/lvexalpha/lvexalpha_version.h
        DESTINATION ${LVEX_INSTALL_INCLUDEDIR} COMPONENT dev)

install(TARGETS lvexalpha platform platform_main
        EXPORT LVexAlphaTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(EXPORT LVexAlphaTargets
        NAMESPACE LVex::
        DESTINATION ${LVEX_CMAKE_DIR}
        COMPONENT dev)

# Installed static libraries keep their symbols but lose their debug sections
# when the install strips (cmake --install --strip, and cpack, see
# CPACK_STRIP_FILES), as Debian's own packages ship them.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(lib lvexalpha lvex-platform lvexalpha-main)
      set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/lib\${lib}.a\")
      if(EXISTS \"\${file}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
                                --remove-section=.note --enable-deterministic-archives \"\${file}\"
                        RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR \"could not strip \${file}\")
        endif()
      endif()
    endforeach()
  endif()" COMPONENT dev)

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/LVexAlphaConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/LVexAlphaConfig.cmake
  INSTALL_DESTINATION ${LVEX_CMAKE_DIR})
# 1.x programs build against any later 1.y; a 2.0 may break them.
write_basic_package_version_file(
  ${CMAKE_BINARY_DIR}/packaging/LVexAlphaConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/LVexAlphaConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/LVexAlphaConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/EmbedResource.cmake
        DESTINATION ${LVEX_CMAKE_DIR} COMPONENT dev)

# The pkg-config files: written when they are installed, with the prefix they
# are installed under.
configure_file(${PROJECT_SOURCE_DIR}/cmake/PkgConfigInstall.cmake.in
               ${CMAKE_BINARY_DIR}/packaging/PkgConfigInstall.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/packaging/PkgConfigInstall.cmake COMPONENT dev)
