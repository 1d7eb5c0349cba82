# cpack -G DEB (see tools/package.sh): one Debian package per install component.
#   lvex-alphablend-demo  the demo program Project1, its desktop entry, icons and
#                         manual page; its library dependencies come from
#                         dpkg-shlibdeps
#   liblvexalpha-dev      the engine's headers, static libraries, CMake package
#                         and pkg-config files, the guide and the examples;
#                         programs built on it need the Qt 6 development package
# Both are version 1.0.0-1: the project's version and the first packaging of it.

set(LVEX_DEB_DEMO lvex-alphablend-demo)
set(LVEX_DEB_DEV liblvexalpha-dev)
set(LVEX_DEB_MAINTAINER "LVex AlphaBlend maintainers <maintainers@users.noreply.c-seed-e426ebf5.example>")

# Each package's copyright and compressed changelog, where Debian policy puts them.
set(LVEX_DEB_COMPONENTS demo dev)
set(LVEX_DEB_PACKAGES ${LVEX_DEB_DEMO} ${LVEX_DEB_DEV})
foreach(component pkg IN ZIP_LISTS LVEX_DEB_COMPONENTS LVEX_DEB_PACKAGES)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${pkg} COMPONENT ${component})
endforeach()

# The guide, the layout format and the examples, for the developer who reuses
# the engine, beside the -dev package's copyright.
install(FILES ${PROJECT_SOURCE_DIR}/docs/engine.md ${PROJECT_SOURCE_DIR}/docs/layout-format.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${LVEX_DEB_DEV} COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${LVEX_DEB_DEV} COMPONENT dev
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${LVEX_DEB_DEV}/examples COMPONENT dev
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(CPACK_PACKAGE_NAME lvex-alphablend)
# MIT (SPDX: MIT); each package states it in its machine-readable copyright.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_VENDOR "LVex AlphaBlend maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${LVEX_DEB_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL demo dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)   # name_version-release_arch.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LVEX_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian's tools and lintian expect files owned by root and no group-writable folders.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME ${LVEX_DEB_DEMO})
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_DEMO_PACKAGE_SHLIBDEPS ON)
# The fonts the form's Chinese captions and menus are drawn with.
set(CPACK_DEBIAN_DEMO_PACKAGE_RECOMMENDS "fonts-arphic-uming")
set(CPACK_DEBIAN_DEMO_DESCRIPTION
"demonstration of semi-transparent picture overlays on controls
Project1 opens one window with a toolbar, a memo and a grid. Over each of
them lies a semi-transparent picture, and three scroll bars beside the
controls set, live, how opaque each picture is; the control underneath
stays visible, and usable, through its picture.

The overlays are drawn by the LVex AlphaBlend engine, whose development
files are in the package liblvexalpha-dev.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${LVEX_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qt6-base-dev (>= ${LVEX_QT_MIN_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION
"semi-transparent picture overlays for forms - development files
The LVex AlphaBlend engine lays a picture over any windowed control of a
form at a chosen alpha, keeps it on top of the control while the control or
the form moves or changes size, lets mouse input through to the control,
and undoes all of it on request or when the form goes away.

This package holds the engine and the class library it is written against
(application object, forms read from a text layout, standard controls,
JPEG pictures, window procedures, layered windows), as static libraries
with their headers, a CMake package (find_package(LVexAlpha)) and a
pkg-config file. The libraries draw with Qt 6 Widgets; the headers do not
include Qt.")

include(CPack)
