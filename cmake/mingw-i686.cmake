# Cross-compiles for 32-bit Windows (i386) with Debian's MinGW-w64 toolchain.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TAVIMOR_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVIMOR_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${TAVIMOR_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${TAVIMOR_MINGW_PREFIX}-windres)
set(CMAKE_AR ${TAVIMOR_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TAVIMOR_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${TAVIMOR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes are linked into every module, so that the DLL and the hosts need no
# DLL beyond the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
