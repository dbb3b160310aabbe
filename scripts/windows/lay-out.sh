#!/usr/bin/env bash
# Lays out the Windows program folder:
#   lay-out.sh QUORVEL_EXE QT_PREFIX LIBPQ_FOLDER OPENSSL_FOLDER DEST
#   Quorvel.exe, the Qt DLLs it uses, platforms\qwindows.dll, styles\qwindowsvistastyle.dll,
#   tls\qopensslbackend.dll with OpenSSL's two DLLs beside the program, the MinGW run-time
#   DLLs, Lib\64\libpq.dll (where the connect command looks) and LICENSES.txt. DEST is
#   made anew.
# Every DLL that a laid-out file imports must be in the folder or be Windows' own: the
# folder is checked with objdump, so a DLL missing here fails the build, not a user's PC.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$1 qt=$2 libpq=$3 openssl=$4 dest=$5
source "$here/mingw-runtime.sh"

rm -rf "$dest"
mkdir -p "$dest/platforms" "$dest/styles" "$dest/tls" "$dest/Lib/64"
cp "$exe" "$dest/"
cp "$qt/plugins/platforms/qwindows.dll" "$dest/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dest/styles/"
cp "$qt/plugins/tls/qopensslbackend.dll" "$dest/tls/"
cp "$libpq/libpq.dll" "$dest/Lib/64/"

imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
# Every DLL that a file of the folder imports, once.
all_imports() { find "$dest" -name '*.dll' -o -name '*.exe' | while read -r f; do imports "$f"; done | sort -u; }

# Copies in every DLL that the folder's files import and that Qt, OpenSSL or MinGW provides, until
# nothing new is needed.
copied=yes
while [ $copied = yes ]; do
    copied=no
    while read -r dll; do
        [ -e "$dest/$dll" ] && continue
        for dir in "$qt/bin" "$openssl/bin" "${mingw_runtime_dirs[@]}"; do
            if [ -e "$dir/$dll" ]; then
                cp "$dir/$dll" "$dest/"
                copied=yes
                break
            fi
        done
    done < <(all_imports)
done

# What is left must be Windows' own.
system_dlls='^(advapi32|authz|bcrypt|comctl32|comdlg32|crypt32|d3d9|d3d11|dnsapi|dwmapi|dwrite|dxgi|gdi32|imm32|iphlpapi|kernel32|mpr|msvcrt|ncrypt|netapi32|ole32|oleaut32|secur32|setupapi|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winhttp|winmm|winspool\.drv|ws2_32|wtsapi32|api-ms-win-.*)(\.dll)?$'
missing=()
while read -r dll; do
    [ -e "$dest/$dll" ] && continue
    [[ ${dll,,} =~ $system_dlls ]] && continue
    missing+=("$dll")
done < <(all_imports)
if [ ${#missing[@]} -gt 0 ]; then
    echo "the program folder lacks: ${missing[*]}" >&2
    exit 1
fi

# The DLLs come with their symbols, which the users' PCs have no use for.
find "$dest" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# Licences of what is shipped: Qt (LGPL 3), libpq (PostgreSQL licence), OpenSSL (Apache
# 2.0), the MinGW-w64 run-time (GCC run-time library exception, winpthreads' MIT licence).
{
    echo "Quorvel para Windows inclui:"
    echo "- Qt $(basename "$qt" | cut -d- -f2), sob a GNU LGPL versão 3 (https://www.qt.io/licensing/);"
    echo "- libpq do PostgreSQL, sob a licença do PostgreSQL (abaixo);"
    echo "- OpenSSL $(basename "$openssl" | cut -d- -f2), sob a Apache License 2.0 (abaixo);"
    echo "- as bibliotecas de execução do MinGW-w64 e do GCC, sob a GPL com a exceção de bibliotecas de execução do GCC."
    echo
    cat "$libpq/COPYRIGHT.libpq"
    echo
    cat "$openssl/LICENSE.openssl"
} | sed 's/$/\r/' > "$dest/LICENSES.txt"
