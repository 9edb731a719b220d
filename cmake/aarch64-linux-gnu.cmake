# Cross-builds the game for 64-bit ARM (the phones' processor) with Debian's aarch64 toolchain
# (crossbuild-essential-arm64) against the arm64 builds of its Debian libraries (multiarch:
# `dpkg --add-architecture arm64`, then `apt-get install libfoo-dev:arm64`). The programs it
# builds run here under qemu-aarch64, which CTest (and gtest's test discovery) put before them.
# Used by the arm64 preset; scripts/test --arm64 installs what it needs.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VORTELO_TRIPLET aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${VORTELO_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VORTELO_TRIPLET}-g++)

# Debian's cross toolchain finds its own target libraries and headers; the arm64 -dev packages
# put theirs in /usr/lib/aarch64-linux-gnu and /usr/include (shared, architecture-free headers,
# with the architecture's own under /usr/include/aarch64-linux-gnu).
set(CMAKE_LIBRARY_ARCHITECTURE ${VORTELO_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${VORTELO_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config reads the arm64 packages' .pc files, never the host's; libunibreak's arm64 packages
# are unpacked into build/arm64-deps (scripts/lib/deps.sh says why).
set(VORTELO_ARM64_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/arm64-deps)
set(ENV{PKG_CONFIG_LIBDIR} ${VORTELO_ARM64_DEPS}/usr/lib/pkgconfig:/usr/lib/${VORTELO_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The arm64 programs run under user-mode QEMU with the loader and C library of Debian's arm64
# libc6 (/lib/ld-linux-aarch64.so.1, installed with the arm64 libraries), not with the cross
# toolchain's copy in /usr/aarch64-linux-gnu (`-L`, QEMU_LD_PREFIX): that loader is a different
# build of glibc than the arm64 libc6 the libraries bring, and the two together hang in the
# first thread a program starts.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
