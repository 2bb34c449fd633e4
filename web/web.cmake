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
