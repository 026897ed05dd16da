# Project-wide compile settings and helpers.

add_compile_options(-Wall -Wextra
  # Guest arithmetic wraps as the console's does; float operations are done one
  # at a time in IEEE single/double, never contracted or reassociated.
  -fwrapv -ffp-contract=off -fno-fast-math
  -fno-omit-frame-pointer)
add_link_options(-rdynamic)

if(TF_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TF_TSAN)
  # -Wno-tsan: the moodycamel queue's fences are outside ThreadSanitizer's
  # model; GCC warns about each use in that header.
  add_compile_options(-fsanitize=thread -Wno-tsan)
  add_link_options(-fsanitize=thread)
endif()

# tf_guest_library(name sources...): a library of guest routines. Its
# registrations are static objects, so consumers must link it whole
# (tf_link_whole) or the linker drops routines nothing names.
function(tf_guest_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC tf_game_guest)
endfunction()

# tf_link_whole(target libs...): links guest libraries with every object kept.
# Only executables link guest libraries, and only this way: CMake refuses a
# library that is linked whole in one place and plainly in another.
function(tf_link_whole target)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()
