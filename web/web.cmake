# The web build (emscripten): the game as lockdown.js + lockdown.wasm + lockdown.data (the
# templates), with our own page, in LD_WEB_OUT. Included by the top-level CMakeLists.txt.
set(LD_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder the web build is written to")

file(GLOB LD_WEB_PLATFORM_SRC CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/platform/web/*.cpp")
add_library(ld_platform_web STATIC ${LD_WEB_PLATFORM_SRC})
target_include_directories(ld_platform_web PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(ld_platform_web PUBLIC ld_core PRIVATE ld_warnings)

add_executable(lockdown app/web_main.cpp)
target_link_libraries(lockdown PRIVATE ld_app ld_platform_web ld_warnings)
set_target_properties(lockdown PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${LD_WEB_OUT}")
file(GLOB_RECURSE LD_WEB_ASSETS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET lockdown APPEND PROPERTY LINK_DEPENDS ${LD_WEB_ASSETS})
target_link_options(lockdown PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sUSE_GLFW=3
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall
  --preload-file "${CMAKE_SOURCE_DIR}/assets@/assets"
  --exclude-file "*.md")

# The page: copied beside the program whenever one of its files changes.
file(GLOB LD_WEB_PAGE CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/page/*")
set(_page_out "")
foreach(f ${LD_WEB_PAGE})
  get_filename_component(_n "${f}" NAME)
  add_custom_command(OUTPUT "${LD_WEB_OUT}/${_n}" COMMAND ${CMAKE_COMMAND} -E copy_if_different "${f}" "${LD_WEB_OUT}/${_n}"
                     DEPENDS "${f}" VERBATIM)
  list(APPEND _page_out "${LD_WEB_OUT}/${_n}")
endforeach()
add_custom_target(web_page ALL DEPENDS ${_page_out})
add_dependencies(lockdown web_page)

# The web benchmarks (make bench runs them under node): bench/web's harness over the scenes the
# native programs time, built as shipped (this preset's flags), reading the host's files.
include("${CMAKE_SOURCE_DIR}/bench/scenes.cmake")
set(LD_WEB_BENCH_OUT "${CMAKE_SOURCE_DIR}/build/web-bench" CACHE PATH "Folder the web benchmarks are written to")
add_library(ld_bench_web_harness STATIC "${CMAKE_SOURCE_DIR}/bench/web/harness.cpp")
target_link_libraries(ld_bench_web_harness PUBLIC ld_bench_budget PRIVATE ld_warnings)
foreach(_b physics game)
  add_executable(bench_${_b}_web "${CMAKE_SOURCE_DIR}/bench/web/${_b}_main.cpp")
  target_link_libraries(bench_${_b}_web PRIVATE ld_bench_${_b}_scene ld_bench_web_harness ld_warnings)
  # Synchronous compilation: this emscripten's asynchronous start fails under current node.
  target_link_options(bench_${_b}_web PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                      -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
  set_target_properties(bench_${_b}_web PROPERTIES SUFFIX ".js" OUTPUT_NAME "bench_${_b}"
                        RUNTIME_OUTPUT_DIRECTORY "${LD_WEB_BENCH_OUT}")
endforeach()

# Small everywhere (the download), fast where a frame's time goes: the physics queries (the
# guards' view rays) ran four times slower at -Os under V8. emcc keeps -Os whenever it is on a
# command line, whatever follows, so the build type's flags name no level and each target of
# this folder gets its own, here at the end where they all exist.
set(LD_WEB_FAST_TARGETS ld_physics)
if(CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  string(REPLACE "-Os" "" CMAKE_CXX_FLAGS_MINSIZEREL "${CMAKE_CXX_FLAGS_MINSIZEREL}")
  get_property(_targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(_t IN_LIST LD_WEB_FAST_TARGETS)
      target_compile_options(${_t} PRIVATE -O3)
    else()
      target_compile_options(${_t} PRIVATE -Os)
    endif()
    if(_type STREQUAL "EXECUTABLE")
      target_link_options(${_t} PRIVATE -Os)
    endif()
  endforeach()
endif()
