# Assembles the page folder at build time (run with `cmake -P`, every build):
# - main.js: the script files named in web/scripts.txt, in that order, joined by concatenation
#   (files that do not exist yet are skipped), checked with `node --check`;
# - index.html, style.css, logo.png copied from src/ when present;
# - bridge_script.js beside the folder: the window's bridge script (empty while it is absent), whose
#   hash goes into the page's policy.
# Files are written only when their content changes, and page.stamp only when anything changed, so
# the embedding step after it runs only when it has to.
#
# Variables: SOURCE_DIR (kovra-desktop/), PAGE_DIR (the page folder), GEN_DIR (generated files),
# NODE (the node executable, or empty).
cmake_minimum_required(VERSION 3.25)

# Writes `content` to `path` unless it already holds exactly that.
function(write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old HEX)
    string(HEX "${content}" new_hex)
    # file(READ ... HEX) gives lower-case hex; string(HEX) too.
    if(old STREQUAL new_hex)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

# Copies `from` to `to` when it differs, or removes `to` when `from` is absent.
function(copy_if_changed from to)
  if(EXISTS "${from}")
    file(COPY_FILE "${from}" "${to}" ONLY_IF_DIFFERENT RESULT copy_result)
    if(NOT copy_result STREQUAL "0")
      message(FATAL_ERROR "page: cannot copy ${from}: ${copy_result}")
    endif()
  elseif(EXISTS "${to}")
    file(REMOVE "${to}")
  endif()
endfunction()

file(MAKE_DIRECTORY "${PAGE_DIR}" "${GEN_DIR}")

# main.js
set(script_list "${SOURCE_DIR}/web/scripts.txt")
set(main_js "")
set(have_script FALSE)
if(EXISTS "${script_list}")
  file(STRINGS "${script_list}" names)
  foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    if(name STREQUAL "" OR name MATCHES "^#")
      continue()
    endif()
    set(part "${SOURCE_DIR}/web/${name}")
    if(EXISTS "${part}")
      file(READ "${part}" text)
      string(APPEND main_js "${text}")
      if(NOT text MATCHES "\n$")
        string(APPEND main_js "\n")
      endif()
      set(have_script TRUE)
    endif()
  endforeach()
endif()

if(have_script)
  set(candidate "${GEN_DIR}/main.js")
  file(WRITE "${candidate}" "${main_js}")
  if(NODE)
    execute_process(COMMAND "${NODE}" --check "${candidate}" RESULT_VARIABLE check_result
                    ERROR_VARIABLE check_errors)
    if(NOT check_result EQUAL 0)
      message(FATAL_ERROR "page: main.js does not parse (node --check):\n${check_errors}")
    endif()
  endif()
  copy_if_changed("${candidate}" "${PAGE_DIR}/main.js")
else()
  file(REMOVE "${PAGE_DIR}/main.js")
endif()

foreach(asset index.html style.css logo.png)
  copy_if_changed("${SOURCE_DIR}/src/${asset}" "${PAGE_DIR}/${asset}")
endforeach()

set(bridge "${SOURCE_DIR}/web/bridge/kovra_shell.js")
if(EXISTS "${bridge}")
  copy_if_changed("${bridge}" "${GEN_DIR}/bridge_script.js")
else()
  write_if_changed("${GEN_DIR}/bridge_script.js" "")
endif()

# The stamp names every input by its hash: it changes exactly when one of them does.
set(stamp "")
foreach(file IN ITEMS "${PAGE_DIR}/index.html" "${PAGE_DIR}/main.js" "${PAGE_DIR}/style.css"
                      "${PAGE_DIR}/logo.png" "${GEN_DIR}/bridge_script.js")
  if(EXISTS "${file}")
    file(SHA256 "${file}" hash)
  else()
    set(hash "absent")
  endif()
  string(APPEND stamp "${file} ${hash}\n")
endforeach()
write_if_changed("${GEN_DIR}/page.stamp" "${stamp}")
