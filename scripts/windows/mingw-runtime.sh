# Sourced: mingw_runtime_dirs, the folders of the MinGW-w64 run-time DLLs that the
# -posix compilers' programs need (libstdc++, libgcc, winpthread).
mingw_runtime_dirs=(
    "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
    "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")"
)
