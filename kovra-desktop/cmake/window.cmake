# The desktop application `kovra`: the GTK window with its WebKit view, the desktop services and
# the bridge to the page (the library `kovra_window`), on top of the shell library, and
# `kovra-window-smoke`, the same window with the smoke-test hook, which only the tests run. Built
# only when GTK 3, WebKitGTK 4.1, keybinder and libnotify are installed; the Xvfb window tests run
# when xvfb-run is there too.
if(NOT TARGET kovra_shell)
  return()
endif()

pkg_check_modules(KOVRA_WINDOW_DEPS IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 keybinder-3.0 libnotify)
if(NOT KOVRA_WINDOW_DEPS_FOUND)
  message(STATUS "kovra window: GTK 3, WebKitGTK 4.1, keybinder or libnotify missing; not built")
  return()
endif()

file(GLOB KOVRA_WINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*.cpp)
list(REMOVE_ITEM KOVRA_WINDOW_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/window/main.cpp)
add_library(kovra_window STATIC ${KOVRA_WINDOW_SOURCES})
target_include_directories(kovra_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/window
                           PRIVATE ${KOVRA_BRIDGE_GEN_DIR})
target_link_libraries(kovra_window PUBLIC kovra_shell PkgConfig::KOVRA_WINDOW_DEPS)

# The application.
add_executable(kovra ${CMAKE_CURRENT_SOURCE_DIR}/window/main.cpp)
target_link_libraries(kovra PRIVATE kovra_window)

# The test executable: the application with the smoke-test hook. Never shipped.
file(GLOB KOVRA_WINDOW_SMOKE_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/window-smoke/*.cpp)
add_executable(kovra-window-smoke ${KOVRA_WINDOW_SMOKE_SOURCES})
target_link_libraries(kovra-window-smoke PRIVATE kovra_window)

# Unit tests of the desktop services that need no display (the file manager over a private
# session bus).
file(GLOB KOVRA_WINDOW_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/*_test.cpp)
if(KOVRA_WINDOW_TESTS)
  add_executable(kovra_window_tests ${KOVRA_WINDOW_TESTS})
  target_include_directories(kovra_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/kovra-engine/tests)
  target_link_libraries(kovra_window_tests PRIVATE kovra_window GTest::gtest_main)
  add_test(NAME window_services COMMAND kovra_window_tests)
endif()

# The window tests: the real window code under Xvfb, driven through the real bridge by the test
# executable's hook.
find_program(KOVRA_XVFB_RUN xvfb-run)
if(KOVRA_XVFB_RUN AND NOT KOVRA_SANITIZE)
  add_test(NAME window_smoke
           COMMAND ${KOVRA_XVFB_RUN} -a -s "-screen 0 1280x800x24"
                   ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/smoke.sh $<TARGET_FILE:kovra-window-smoke>
                   ${CMAKE_CURRENT_BINARY_DIR}/window-smoke)
  # Alone: the X drag-and-drop exchange it drives is timing-sensitive under load.
  set_tests_properties(window_smoke PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
  # The page's first path (paste, switch, copy, restore) in the real window.
  add_test(NAME window_first_path
           COMMAND ${KOVRA_XVFB_RUN} -a -s "-screen 0 1280x800x24"
                   ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/first_path.sh $<TARGET_FILE:kovra-window-smoke>
                   ${CMAKE_CURRENT_BINARY_DIR}/window-first-path)
  set_tests_properties(window_first_path PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
endif()
