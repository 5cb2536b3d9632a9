# The page: kovra-desktop/web's script files joined into main.js and the committed assets of
# kovra-desktop/src copied beside it, in <build>/kovra-desktop/page/ (target kovra_page); then the
# four assets embedded, each as one Brotli stream, into the shell library together with the hash
# of the window's bridge script.
#
# kovra_page runs on every build (the page's files come and go while it is written) but rewrites
# nothing that did not change, so the embedding and the shell library are rebuilt only when an
# input did.
if(NOT TARGET kovra_shell)
  return()
endif()

pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_program(KOVRA_NODE node)

set(KOVRA_PAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/page)
set(KOVRA_PAGE_GEN_DIR ${CMAKE_CURRENT_BINARY_DIR}/page-gen)

add_custom_target(
  kovra_page ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DPAGE_DIR=${KOVRA_PAGE_DIR}
          -DGEN_DIR=${KOVRA_PAGE_GEN_DIR} -DNODE=${KOVRA_NODE} -P
          ${CMAKE_CURRENT_SOURCE_DIR}/cmake/assemble_page.cmake
  BYPRODUCTS ${KOVRA_PAGE_GEN_DIR}/page.stamp ${KOVRA_PAGE_GEN_DIR}/bridge_script.js
  COMMENT "Assembling the page"
  VERBATIM)

# The build-time embedding tool: Brotli streams and the script hash as a C++ source.
add_executable(kovra_embed_assets ${CMAKE_CURRENT_SOURCE_DIR}/tools/embed_assets.cpp)
target_link_libraries(kovra_embed_assets PRIVATE PkgConfig::BROTLIENC PkgConfig::SODIUM)

set(KOVRA_PAGE_SOURCE ${KOVRA_PAGE_GEN_DIR}/page_assets_data.cpp)
add_custom_command(
  OUTPUT ${KOVRA_PAGE_SOURCE}
  COMMAND kovra_embed_assets ${KOVRA_PAGE_DIR} ${KOVRA_PAGE_GEN_DIR}/bridge_script.js
          ${KOVRA_PAGE_SOURCE}
  DEPENDS kovra_embed_assets kovra_page ${KOVRA_PAGE_GEN_DIR}/page.stamp
          ${KOVRA_PAGE_GEN_DIR}/bridge_script.js
  COMMENT "Embedding the page assets"
  VERBATIM)
target_sources(kovra_shell PRIVATE ${KOVRA_PAGE_SOURCE})
target_link_libraries(kovra_shell PRIVATE PkgConfig::BROTLIDEC)

# The window's bridge script (the one whose hash the page policy carries), as a string constant
# for the two hosts: the window injects it, the test host serves it behind its HTTP transport.
set(KOVRA_BRIDGE_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/web/bridge/kovra_shell.js)
set(KOVRA_BRIDGE_GEN_DIR ${CMAKE_CURRENT_BINARY_DIR}/bridge-gen)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KOVRA_BRIDGE_SCRIPT})
file(READ ${KOVRA_BRIDGE_SCRIPT} KOVRA_BRIDGE_SCRIPT_TEXT)
file(CONFIGURE OUTPUT ${KOVRA_BRIDGE_GEN_DIR}/bridge_script.h
     CONTENT "// Generated from web/bridge/kovra_shell.js by cmake/page.cmake; do not edit.
#pragma once

#include <string_view>

namespace kovra {

inline constexpr std::string_view kBridgeScript = R\"kovra_js(@KOVRA_BRIDGE_SCRIPT_TEXT@)kovra_js\";

}  // namespace kovra
"
     @ONLY)
