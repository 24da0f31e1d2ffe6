# Cross-builds the Windows programs with Debian's mingw-w64. The posix-threads compiler,
# because the win32-threads one has no std::thread or std::mutex, which the line's worker
# needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Headers and libraries from the target's tree only: the host's /usr/include would bring
# Linux's headers into a Windows build.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program static, the C++ and threads runtimes included: nothing to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A release exe without its symbols: a fifth of the size on the technician's stick.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
