# What the native benchmark programs and the web build's share: the budget line and the scenes
# they time. Included by bench/CMakeLists.txt and web/web.cmake.
set(_bench "${CMAKE_SOURCE_DIR}/bench")
add_library(ld_bench_budget STATIC "${_bench}/budget.cpp")
target_include_directories(ld_bench_budget PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(ld_bench_budget PRIVATE ld_warnings)
add_library(ld_bench_physics_scene STATIC "${_bench}/vision_scene.cpp")
target_link_libraries(ld_bench_physics_scene PUBLIC ld_physics PRIVATE ld_warnings)
add_library(ld_bench_game_scene STATIC "${_bench}/game_scene.cpp")
target_link_libraries(ld_bench_game_scene PUBLIC ld_app PRIVATE ld_warnings)
