# Flags shared by every target of the project, as INTERFACE targets that each
# target links, so that one place decides the warnings and the sanitizers.
add_library(mosslet_warnings INTERFACE)
add_library(mosslet_sanitizers INTERFACE)

target_compile_options(mosslet_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)
# GCC 12 at -O3 reports -Wrestrict inside libstdc++'s own string code (a known
# false positive of that compiler); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(mosslet_warnings INTERFACE -Wno-restrict)
endif()

if(MOSSLET_SANITIZE)
  # -O1, as sanitizer builds usually are: unoptimised, the smallest-file
  # search of the round trips takes minutes a picture. Assertions stay on.
  target_compile_options(mosslet_sanitizers INTERFACE
    -O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(mosslet_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# Everything internal links this one target.
add_library(mosslet_options INTERFACE)
target_link_libraries(mosslet_options INTERFACE
  $<BUILD_INTERFACE:mosslet_warnings> $<BUILD_INTERFACE:mosslet_sanitizers>)

# The programs (not the library, not the tests) link this as well.
add_library(mosslet_program_options INTERFACE)
if(MOSSLET_STATIC_RUNTIME)
  target_link_options(mosslet_program_options INTERFACE -static-libstdc++ -static-libgcc)
endif()
