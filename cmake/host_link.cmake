# How the command-line host is linked, and with it the empty program that is its floor in the
# benchmarks (bench/CMakeLists.txt), so that the two start alike.
#
# The host is started once per look-up, so its start-up counts:
# - statically, where the toolchain has static libraries: no run-time loader work for the C++
#   library (about half of a look-up's time otherwise);
# - without the code and data that nothing reaches (--gc-sections; every function and object
#   has a section of its own, see the top CMakeLists.txt);
# - with LLVM's linker, where it is installed, the functions a look-up runs (listed in
#   cli/link_order.txt, written by scripts/link-order.sh) placed together at the front of the
#   text. The system maps a program's text page by page as it runs, a few neighbouring pages
#   per fault: a look-up then faults in about a dozen fewer of them (19 -> 8). A function the
#   list does not name, or a name it holds that no longer exists, changes only where code lies.
# Under the sanitizers the host stays dynamic with the default linker: their run-time libraries
# need it. (The static C library warns about getpwuid, which the headless platform calls only
# when HOME is not set.)
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

set(TAVIMOR_LINK_ORDER ${CMAKE_SOURCE_DIR}/cli/link_order.txt)

if(NOT TAVIMOR_SANITIZE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("#include <iostream>
int main() { std::cout << 1; }" TAVIMOR_CAN_LINK_STATIC)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=lld "-Wl,--symbol-ordering-file=${TAVIMOR_LINK_ORDER}"
      -Wl,--no-warn-symbol-ordering)
  check_cxx_source_compiles("int main() { return 0; }" TAVIMOR_CAN_ORDER_FUNCTIONS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

function(tavimor_link_like_host target)
  if(TAVIMOR_SANITIZE)
    return()
  endif()
  if(TAVIMOR_CAN_LINK_STATIC)
    target_link_options(${target} PRIVATE -static)
  endif()
  target_link_options(${target} PRIVATE -Wl,--gc-sections)
  if(TAVIMOR_CAN_ORDER_FUNCTIONS)
    target_link_options(${target} PRIVATE -fuse-ld=lld
                        "-Wl,--symbol-ordering-file=${TAVIMOR_LINK_ORDER}"
                        -Wl,--no-warn-symbol-ordering)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TAVIMOR_LINK_ORDER})
  endif()
endfunction()
