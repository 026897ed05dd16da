# Project-wide compile settings and helpers.

# ccache for every compile when it is installed (CCACHE_DISABLE=1 turns it
# off for one build). The tests' precompiled header hides defines from it,
# and none of our code uses the time macros, so it may ignore both.
find_program(TF_CCACHE ccache)
if(TF_CCACHE AND NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
  # CCACHE_BASEDIR: checkouts of the tree in other folders share the cache.
  set(CMAKE_C_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    ${TF_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

file(RELATIVE_PATH TF_SOURCE_FROM_BUILD ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/$" "" TF_SOURCE_FROM_BUILD "${TF_SOURCE_FROM_BUILD}")
add_compile_options(-Wall -Wextra
  # Guest arithmetic wraps as the console's does; float operations are done one
  # at a time in IEEE single/double, never contracted or reassociated.
  -fwrapv -ffp-contract=off -fno-fast-math
  -fno-omit-frame-pointer
  # __FILE__ from the repository root: the routine registry and fatal reports
  # name sources the same way in every checkout. Through ccache the compiler
  # sees sources relative to the build folder.
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=
  -fmacro-prefix-map=${TF_SOURCE_FROM_BUILD}/=
  # Debug information names the sources from the repository root too, and
  # ccache then hashes the build folder by that name: a second checkout of
  # the tree hits the cache the first one filled.
  -fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
add_link_options(-rdynamic
  # The debug information of every program and test stays, compressed: the
  # test binaries each hold the whole game and would fill gigabytes.
  -Wl,--compress-debug-sections=zlib)

if(TF_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TF_COVERAGE)
  # Atomic counters: the game's threads run the same routines at once.
  add_compile_options(--coverage -fprofile-update=atomic)
  add_compile_definitions(TF_COVERAGE)
  add_link_options(--coverage)
endif()
if(TF_FUZZ)
  # Coverage for libFuzzer in every library the targets link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(TF_TSAN)
  # -Wno-tsan: the moodycamel queue's fences are outside ThreadSanitizer's
  # model; GCC warns about each use in that header.
  add_compile_options(-fsanitize=thread -Wno-tsan)
  add_link_options(-fsanitize=thread)
endif()

# Every guest library, so that the program and the tests of whole paths link
# the game at once. Guest libraries join it as they are declared; link it, or
# single guest libraries, never both (their objects would come twice).
add_library(tf_game_all INTERFACE)

# tf_guest_library(name sources...): a library of guest routines. Its
# registrations are static objects that nothing names, so it is an object
# library: whoever links it gets every object, none is dropped.
function(tf_guest_library name)
  add_library(${name} OBJECT ${ARGN})
  target_link_libraries(${name} PUBLIC tf_game_guest)
  # The precompiled header of game/CMakeLists.txt.
  target_precompile_headers(${name} REUSE_FROM tf_game_pch)
  # An object library in an interface passes on its usage requirements only;
  # the objects themselves travel as interface sources.
  target_link_libraries(tf_game_all INTERFACE ${name})
  target_sources(tf_game_all INTERFACE $<TARGET_OBJECTS:${name}>)
endfunction()
