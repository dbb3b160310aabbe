#!/usr/bin/env bash
# Builds Qt for 64-bit Windows with MinGW-w64 from Debian's own qtbase source, once, and
# prints the folder it is installed in. The installed Qt is kept outside the clone, in
# $QUORVEL_CACHE (default ~/.cache/quorvel) under a name made of the Qt version and a hash
# of the options, the toolchain file and the OpenSSL it links, so an unchanged
# configuration is reused and a changed one is built beside it. Needs the packages of
# scripts/packages.sh windows.
# Usage: build-qt.sh OPENSSL_FOLDER   (what scripts/windows/build-openssl.sh printed)
#
# Only what the program and its tests use is built: Core, Gui, Widgets, Network with
# TLS, Test, the Windows platform plugin, the styles plugin and the OpenSSL TLS back end
# (plugins/tls/qopensslbackend.dll). Qt 6.4's Schannel back end keeps no TLS session
# from one socket to the next, and FTP servers refuse a data connection that does not
# resume the control connection's.
set -euo pipefail
source "$(dirname "$0")/toolchain.sh"
openssl=${1:?usage: build-qt.sh OPENSSL_FOLDER}

# The same upstream release as the machine's own Qt, whose moc, rcc and uic the cross
# build runs; of its Debian versions, the newest the archive serves.
qt_version=$(debian_upstream_version "$(dpkg-query -W -f='${Version}' qt6-base-dev)")

options=(-release -opensource -confirm-license -nomake examples -nomake tests
         # Smaller code, not faster: the program's own work is PostgreSQL's and the
         # network's, and a window of a few fields is drawn in no time at any level. GCC
         # compiles for size in about three quarters of the time it takes at -O3, which
         # Qt's Core and Gui otherwise get, and the DLLs shrink too.
         -optimize-size
         # Bundled third-party code, so the DLLs need nothing Windows lacks.
         -qt-zlib -qt-pcre -qt-libpng
         # Nothing the program uses; each would cost build time.
         -no-opengl -no-dbus -no-icu -no-zstd -no-libjpeg -no-gif
         -no-feature-sql -no-feature-xml -no-feature-concurrent -no-feature-printsupport
         -no-feature-vulkan -no-freetype -no-feature-http -no-feature-networkdiskcache
         -no-feature-dtls -no-feature-ocsp -no-feature-gestures -no-feature-filesystemmodel
         # Image formats of more than 8 bits a channel, which only images of that depth need.
         -no-feature-raster-64bit -no-feature-raster-fp
         -no-feature-localserver -no-feature-dnslookup -no-feature-networklistmanager
         -no-feature-tuiotouch -no-feature-sessionmanager -no-feature-systemtrayicon
         -no-feature-pdf -no-feature-movie -no-feature-undocommand -no-feature-syntaxhighlighter
         # (Not drag and drop: Qt 6.4's QApplication does not compile without it.)
         -no-feature-sharedmemory -no-feature-systemsemaphore -no-feature-filesystemwatcher
         -no-feature-mimetype -no-feature-picture -no-feature-ico
         -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
         # Widgets and dialogs the program has none of.
         -no-feature-graphicsview -no-feature-mdiarea -no-feature-dockwidget -no-feature-calendarwidget
         -no-feature-fontcombobox -no-feature-dial -no-feature-lcdnumber -no-feature-splashscreen
         -no-feature-toolbox -no-feature-keysequenceedit -no-feature-columnview -no-feature-datawidgetmapper
         -no-feature-colordialog -no-feature-fontdialog -no-feature-filedialog -no-feature-wizard
         # (Not the table and tree views: the Windows style draws them apart, in code that
         # does not compile without them.)
         -no-feature-errormessage -no-feature-treewidget -no-feature-tablewidget -no-feature-listwidget
         -no-feature-textbrowser -no-feature-datetimeedit
         -no-feature-undoview -no-feature-commandlinkbutton -no-feature-whatsthis -no-feature-effects
         # Styles the program does not choose: it takes Windows' own, and sets no style sheet.
         -no-feature-style-fusion -no-feature-style-stylesheet
         # The program's texts are Portuguese, in Latin script, which needs no shaping: text
         # goes from characters to glyphs through the font's own tables, as Windows' GDI
         # draws it. HarfBuzz alone took 4 of the 58 processor-minutes Qt took to build.
         -no-harfbuzz
         # Direct2D compiles the platform plugin's sources a second time. Without it,
         # Qt 6.4 builds no DirectWrite font database for the platform plugin to link
         # against: text is drawn through GDI, as Windows' own dialogs draw it.
         -no-feature-direct2d -no-feature-directwrite -no-feature-directwrite3
         # Debian's source leaves out the WinTab header; pen input through Windows'
         # pointer messages stays.
         -no-feature-tabletevent
         # TLS through the OpenSSL DLLs beside the program, linked, so that Windows' loader
         # takes them from the program's folder before any other. Not Schannel: see above.
         -openssl-linked -no-feature-schannel)

# What qtbase builds whatever the options and the program never ships, as FOLDER:SUBFOLDER
# (an add_subdirectory taken out of FOLDER/CMakeLists.txt): the minimal platform
# plugin, the framebuffer and device-discovery support that only Linux's platform
# plugins link, and the TLS back end that only reads certificates.
left_out=(src/plugins/platforms:minimal src/platformsupport:devicediscovery
          src/platformsupport:fbconvenience src/plugins/tls:certonly)

# The OpenSSL to link. CMake's FindOpenSSL takes a MinGW build's libraries from LIB_EAY
# and SSL_EAY, and would not look outside the MinGW sysroot for them.
cmake_options=(-DOPENSSL_INCLUDE_DIR="$openssl/include"
               -DOPENSSL_CRYPTO_LIBRARY="$openssl/lib/libcrypto.dll.a" -DLIB_EAY="$openssl/lib/libcrypto.dll.a"
               -DOPENSSL_SSL_LIBRARY="$openssl/lib/libssl.dll.a" -DSSL_EAY="$openssl/lib/libssl.dll.a")

prefix_of() {
    local hash
    hash=$( { echo "$1"; printf '%s\n' "${options[@]}" "${cmake_options[@]}" "${left_out[@]}"; cat "$here/mingw-w64.cmake"; } \
           | short_hash)
    echo "$quorvel_cache/qt-$qt_version-mingw-$hash"
}

build() {
    # Debian's source, with Debian's patches applied.
    dpkg-source -x qt6-base_*.dsc qtbase >/dev/null
    for entry in "${left_out[@]}"; do
        lists="qtbase/${entry%%:*}/CMakeLists.txt" line="^[[:space:]]*add_subdirectory\(${entry#*:}\)[[:space:]]*\$"
        # Another Qt release may lay its folders out otherwise: then this says so.
        grep -qE "$line" "$lists" || { echo "no add_subdirectory(${entry#*:}) in $lists" >&2; exit 1; }
        grep -vE "$line" "$lists" >"$lists.new" && mv "$lists.new" "$lists"
    done
    # qt-cmake of the installed Qt names the toolchain file by its path: it lives in the
    # prefix, beside what it built.
    cp "$here/mingw-w64.cmake" "$prefix/mingw-w64.cmake"
    mkdir build && cd build
    ../qtbase/configure -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr "${options[@]}" \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${cmake_options[@]}" >&2
    cmake --build . --parallel "$build_jobs" >&2
    cmake --install . >&2
    # Each step's time, for whoever weighs what the build costs next.
    cp .ninja_log "$prefix/build-steps.ninja_log"
}
build_toolchain Qt qt6-base "$qt_version" build
