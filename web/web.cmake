# The web build (emscripten): the game as lockdown.js + lockdown.wasm + lockdown.data (the
# templates), with our own page, in LD_WEB_OUT. Included by the top-level CMakeLists.txt.
set(LD_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder the web build is written to")

file(GLOB LD_WEB_PLATFORM_SRC CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/platform/web/*.cpp")
add_library(ld_platform_web STATIC ${LD_WEB_PLATFORM_SRC})
target_include_directories(ld_platform_web PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(ld_platform_web PUBLIC ld_core PRIVATE ld_warnings)

# The program's own source as objects of their own, which the SIMD build links too.
add_library(ld_web_main OBJECT app/web_main.cpp)
target_link_libraries(ld_web_main PRIVATE ld_app ld_platform_web ld_warnings)
add_executable(lockdown $<TARGET_OBJECTS:ld_web_main>)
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

# The SIMD build beside the plain one: the same program with the physics (where the vector work
# of a frame is: the guards' view rays) compiled for wasm SIMD, which Safari before 16.4 lacks;
# the page picks it where the browser validates a SIMD module. Only the physics is compiled a
# second time: every other object is the plain build's. Its objects come before every library on
# the link line, so the plain ld_physics archive is never drawn on.
file(GLOB LD_WEB_PHYSICS_SRC CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/engine/physics/*.cpp")
add_library(ld_physics_simd OBJECT ${LD_WEB_PHYSICS_SRC})
target_link_libraries(ld_physics_simd PUBLIC ld_core ld_assets PRIVATE ld_warnings)
target_compile_options(ld_physics_simd PRIVATE -msimd128)
# `name`: a copy of the plain program `plain` (its sources and libraries) linked with the SIMD
# physics; LD_WASM_SIMD tells its sources, if it has any of its own, which build they are in.
function(ld_web_simd_twin name plain)
  get_target_property(_src ${plain} SOURCES)
  get_target_property(_libs ${plain} LINK_LIBRARIES)
  get_target_property(_opts ${plain} LINK_OPTIONS)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ld_physics_simd ${_libs})
  target_link_options(${name} PRIVATE ${_opts} -msimd128)
  target_compile_definitions(${name} PRIVATE LD_WASM_SIMD=1)
endfunction()

# The SIMD program is linked into a folder of its own and copied beside the plain one; its
# templates package must be the plain one's, byte for byte, since the page downloads one
# lockdown.data for both.
ld_web_simd_twin(lockdown_simd lockdown)
set(_simd_dir "${CMAKE_BINARY_DIR}/simd")
set_target_properties(lockdown_simd PROPERTIES SUFFIX ".js" OUTPUT_NAME "lockdown-simd" RUNTIME_OUTPUT_DIRECTORY "${_simd_dir}")
set_property(TARGET lockdown_simd APPEND PROPERTY LINK_DEPENDS ${LD_WEB_ASSETS})
add_dependencies(lockdown_simd lockdown)
add_custom_command(TARGET lockdown_simd POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E compare_files "${_simd_dir}/lockdown-simd.data" "${LD_WEB_OUT}/lockdown.data"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${_simd_dir}/lockdown-simd.js" "${_simd_dir}/lockdown-simd.wasm"
          "${LD_WEB_OUT}"
  VERBATIM)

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
  ld_web_simd_twin(bench_${_b}_web_simd bench_${_b}_web)
  set_target_properties(bench_${_b}_web_simd PROPERTIES SUFFIX ".js" OUTPUT_NAME "bench_${_b}_simd"
                        RUNTIME_OUTPUT_DIRECTORY "${LD_WEB_BENCH_OUT}")
endforeach()

# The web tests' check of the four-lane operations (web/test/simd4_lanes.cpp), in both builds.
set(LD_WEB_TEST_OUT "${CMAKE_SOURCE_DIR}/build/web-test" CACHE PATH "Folder the web tests' programs are written to")
foreach(_v plain simd)
  add_executable(simd4_lanes_${_v} "${CMAKE_SOURCE_DIR}/web/test/simd4_lanes.cpp")
  target_include_directories(simd4_lanes_${_v} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(simd4_lanes_${_v} PRIVATE ld_warnings)
  target_link_options(simd4_lanes_${_v} PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
  set_target_properties(simd4_lanes_${_v} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${LD_WEB_TEST_OUT}")
endforeach()
target_compile_options(simd4_lanes_simd PRIVATE -msimd128)
target_link_options(simd4_lanes_simd PRIVATE -msimd128)

# Small everywhere (the download), fast where a frame's time goes: the physics queries (the
# guards' view rays) ran four times slower at -Os under V8. emcc keeps -Os whenever it is on a
# command line, whatever follows, so the build type's flags name no level and each target of
# this folder gets its own, here at the end where they all exist.
set(LD_WEB_FAST_TARGETS ld_physics ld_physics_simd)
if(CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  string(REPLACE "-Os" "" CMAKE_CXX_FLAGS_MINSIZEREL "${CMAKE_CXX_FLAGS_MINSIZEREL}")
  get_property(_targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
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
