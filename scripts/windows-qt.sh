#!/usr/bin/env bash
# Builds Qt for Windows (shared, MinGW-w64) from Debian's own qt6-base source,
# so that it is the same Qt version as the host Qt that runs moc, rcc and uic.
# Built once and kept outside the checkout, in a folder named after the Qt
# version and a digest of the options; prints that folder's path last.
# PALVRIN_CACHE_DIR moves the cache (default: ~/.cache/palvrin).
# Expects scripts/windows.sh to have installed the build tools and host Qt.
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${host_version#*:}
qt_version=${qt_version%%[+~-]*}

# Only what Palvrin and its tests use: Core, Gui, Widgets, Test, the windows
# and minimal platforms and the Windows style; third-party code bundled, so
# nothing of the build host's leaks in.
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_printsupport=OFF
    # Through INPUT_opengl, not FEATURE_opengl: 6.4 otherwise keeps "dynamic
    # OpenGL" on, and the windows platform plugin fails to compile.
    -DINPUT_opengl=no
    -DFEATURE_vulkan=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF
    # Debian's source leaves out wintab.h, which tablet events need.
    -DFEATURE_tabletevent=OFF
    # Windows draws text with its own engines, FreeType only when a user asks
    # for it; nothing of Palvrin's reads Markdown (md4c). Code that never runs
    # would still need patching.
    -DFEATURE_freetype=OFF
    -DINPUT_libmd4c=no
)
case $qt_version in
    6.4.*)
        # In 6.4, DirectWrite 3 without Direct2D breaks every link: both go.
        options+=(-DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF) ;;
    *)
        # Later versions compile their font database only with Direct2D, so
        # it stays.
        options+=(-DQT_GENERATE_SBOM=OFF) ;;
esac

# The same source gives the same DLLs in whatever folder it is built: the
# build folder stays out of them (the toolchain file keeps the link time out).
work_map=(-ffile-prefix-map=WORK=/qt-build)

# What the build depends on besides the source; its digest names the folder.
recipe=$(x86_64-w64-mingw32-g++-posix -dumpfullversion && printf '%s\n' "${options[@]}" \
    "${work_map[@]}" && cat "$toolchain")
digest=$(sha256sum <<<"$recipe" | cut -c1-12)
cache=${PALVRIN_CACHE_DIR:-$HOME/.cache/palvrin}
prefix=$cache/qt-$qt_version-mingw-w64-$digest

# A Qt built before the build record existed is built again: it can't be
# credited without its build tree. So is one built from another Debian
# revision of the same Qt version: a security update must reach Windows too.
if [ -f "$prefix/.complete" ] && [ -f "$prefix/palvrin/qt-build.json" ] \
    && [ "$(cat "$prefix/palvrin/qt-source-version" 2>/dev/null)" = "$host_version" ]; then
    echo "$prefix"
    exit 0
fi

# An interrupted build goes on where it stopped.
work=$prefix-work
rm -rf "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/source"
# A copy, so that the build never depends on where this checkout is.
cp "$toolchain" "$work/toolchain.cmake"

# A private source list, made from the Debian mirror and suites that the
# machine's own apt sources already name, so the system's apt stays as it is.
mirrors=$({
    sed -n 's/^URIs: *//p; s/^Suites: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | paste - -
    sed -n 's/^deb  *\(\[[^]]*\]  *\)\?\([^ ]*\)  *\([^ ]*\) .*/\2 \3/p' /etc/apt/sources.list 2>/dev/null
} | grep -E '^[^ ]*/debian(-security)?[[:space:]]' || true)
[ -n "$mirrors" ] || { echo "No Debian mirror found in the apt sources" >&2; exit 1; }
while read -r uri suites; do
    for suite in $suites; do
        echo "deb-src $uri $suite main"
    done
done <<<"$mirrors" >"$work/apt/sources.list"

apt_options=(
    -o Dir::Etc::SourceList="$work/apt/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$work/apt/lists"
    -o Dir::Cache::Archives="$work/apt/archives"
    -o APT::Sandbox::User=root
)
source_dir=$(echo "$work"/source/*-"$qt_version"*/)
if [ ! -f "$source_dir/CMakeLists.txt" ] || ! grep -qxF "Version: $host_version" "$work"/source/*.dsc; then
    echo "Fetching the qt6-base $qt_version source" >&2
    rm -rf "$work/source" && mkdir "$work/source"
    apt-get "${apt_options[@]}" update -qq >&2
    # Exactly the host Qt's version: its moc, rcc and uic must fit.
    (cd "$work/source" && apt-get "${apt_options[@]}" source -qq "qt6-base=$host_version" >&2) || {
        echo "The mirror has no qt6-base $host_version source; upgrade qt6-base-dev first" >&2
        exit 1
    }
    source_dir=$(echo "$work"/source/*-"$qt_version"*/)
fi
[ -f "$source_dir/CMakeLists.txt" ] \
    || { echo "The qt6-base source for Qt $qt_version was not found" >&2; exit 1; }

echo "Building Qt $qt_version for Windows (log: $work/build.log)" >&2
started=$SECONDS
# rcc dates the files it embeds at this time: the source package's.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
flags=${work_map[*]/WORK/$work}
cmake -G Ninja -S "$source_dir" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${options[@]}" >"$work/build.log" 2>&1 \
    && cmake --build "$work/build" --parallel "$(nproc)" >>"$work/build.log" 2>&1 \
    && cmake --install "$work/build" >>"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    echo "Building Qt for Windows failed; the whole log is $work/build.log" >&2
    exit 1
}

# What crediting Qt and its third-party code takes, kept beside Qt itself
# (packaging/windows/licenses.py reads it): the source files in each DLL with
# Qt's attributions, Qt's licences, and how to build the same Qt again.
mkdir -p "$prefix/palvrin"
python3 packaging/windows/record_qt_build.py "$source_dir" "$work/build" "$prefix" \
    "$prefix/palvrin/qt-build.json"
cp "$source_dir/LICENSES/LGPL-3.0-only.txt" "$source_dir/LICENSES/GPL-3.0-only.txt" "$prefix/palvrin/"
source_version=$(sed -n 's/^Version: //p' "$work"/source/*.dsc)
{
    echo "Qt $qt_version for Windows, as it ships with Palvrin"
    echo
    echo "Source: Debian's qt6-base source package, version $source_version, with"
    echo "Debian's patches applied, as \"apt-get source qt6-base=$source_version\""
    echo "fetches it. It stays available at"
    echo "https://snapshot.debian.org/package/qt6-base/${source_version//+/%2B}/"
    echo
    echo "Compiler: Debian's MinGW-w64 GCC $(x86_64-w64-mingw32-g++-posix -dumpfullversion), POSIX threads"
    echo "(g++-mingw-w64-x86-64-posix $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)), with the host tools of"
    echo "Debian's own Qt $qt_version (qt6-base-dev $host_version)."
    echo
    echo "Built on Debian with CMake and Ninja, with SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
    echo "(the source package's date):"
    echo
    echo "  cmake -G Ninja -S qt6-base-${qt_version}* -B build \\"
    echo "      -DCMAKE_TOOLCHAIN_FILE=mingw-w64-x86_64.cmake \\"
    echo "      -DCMAKE_INSTALL_PREFIX=<folder> \\"
    echo "      -DCMAKE_C_FLAGS=${work_map[*]/WORK/<folder of the build>} \\"
    echo "      -DCMAKE_CXX_FLAGS=${work_map[*]/WORK/<folder of the build>} \\"
    printf '      %s \\\n' "${options[@]}"
    echo "      -DQT_HOST_PATH=/usr \\"
    echo "      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake"
    echo "  cmake --build build && cmake --install build"
    echo
    echo "The toolchain file mingw-w64-x86_64.cmake:"
    echo
    sed 's/^/  /' "$toolchain"
    echo
    echo "To run Palvrin with Qt DLLs of your own, build Qt this way, from this source"
    echo "or from a changed one, and put its Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll"
    echo "and the plugins in the platforms and styles folders in place of the ones"
    echo "beside palvrin.exe. Palvrin's own source has the script that does all of"
    echo "this: scripts/windows-qt.sh."
} >"$prefix/palvrin/qt-source.txt"
echo "$source_version" >"$prefix/palvrin/qt-source-version"

echo "$recipe" >"$prefix/.complete"
echo "Qt $qt_version for Windows built in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s" >&2
rm -rf "$work"
echo "$prefix"
