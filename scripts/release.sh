#!/usr/bin/env bash
# Makes a release: every file a user downloads, built from the committed
# source archive in clean Debian roots that it makes itself (mmdebstrap),
# never on the host, and checked there as the test command checks them:
#   palvrin_<version>_debian12_amd64.deb  in a Debian 12 root
#   palvrin_<version>_debian13_amd64.deb  in a Debian 13 root, which also makes
#   palvrin-<version>-win64.exe            the Windows installer and
#   palvrin-<version>-win64.zip            the portable Windows program (Qt 6.8)
#   palvrin-<version>.tar.gz               the committed source
#   palvrin-<version>.buildinfo            what went into the build
#   palvrin-<version>.cdx.json             what each file holds (CycloneDX)
#   SHA256SUMS                             the checksums of all of them
# Each package is then installed and started in a bare root of its Debian.
# Into dist/. The Qt for Windows build is kept between releases in
# PALVRIN_CACHE_DIR (default ~/.cache/palvrin), outside the roots.
#
# --check makes the release a second time, in build/release-check/, in other
# folders, time zone and umask, with Qt for Windows built again from scratch
# in another cache folder, and compares the two byte for byte.
# --allow-dirty goes on with uncommitted changes, which are left out: the
# release is always made from the commit.
# The Windows files are signed when PALVRIN_SIGN_CERT and PALVRIN_SIGN_KEY
# are set, or carry the signatures in PALVRIN_SIGNATURES (see
# packaging/windows/sign.cmake).
# Needs root, or unprivileged user namespaces (mmdebstrap's unshare mode).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "Usage: scripts/release.sh [--allow-dirty] [--check]" >&2
    exit 2
}
allow_dirty=
check=
for arg; do
    case $arg in
    --allow-dirty) allow_dirty=1 ;;
    --check) check=1 ;;
    *) usage ;;
    esac
done
changes=$(git status --porcelain)
if [ -n "$changes" ] && [ -z "$allow_dirty" ]; then
    echo "$changes"
    echo "Uncommitted changes: commit them first, or pass --allow-dirty to leave them out." >&2
    exit 1
fi

tools=(mmdebstrap python3 python3-jsonschema)
[ "$(id -u)" -eq 0 ] || tools+=(uidmap)
[ -z "$check" ] || tools+=(diffoscope-minimal)
scripts/setup.sh "${tools[@]}"

# The roots use the Debian mirror that the host's apt sources name.
uris=$({
    sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | tr ' ' '\n'
    sed -n 's/^deb  *\(\[[^]]*\]  *\)\?\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null
} | sort -u || true)
mirror=$(grep -m1 '/debian/\?$' <<<"$uris" || echo http://deb.debian.org/debian)
security=$(grep -m1 '/debian-security/\?$' <<<"$uris" || echo http://deb.debian.org/debian-security)

commit=$(git rev-parse HEAD)
version=$(git show HEAD:CMakeLists.txt | sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' | head -n 1)
[ -n "$version" ] || { echo "No version found in CMakeLists.txt" >&2; exit 1; }
source_date_epoch=$(scripts/source-date-epoch.sh)

# Whatever signs the Windows files goes into the roots from a private folder,
# removed on exit.
signing=$(mktemp -d)
trap 'rm -rf "$signing"' EXIT
if [ -n "${PALVRIN_SIGN_CERT:-}" ]; then
    cp "$PALVRIN_SIGN_CERT" "$signing/cert.pem"
    cp "${PALVRIN_SIGN_KEY:?PALVRIN_SIGN_KEY is unset}" "$signing/key.pem"
    [ -z "${PALVRIN_SIGN_PASS_FILE:-}" ] || cp "$PALVRIN_SIGN_PASS_FILE" "$signing/passphrase"
    [ -z "${PALVRIN_SIGN_TIMESTAMP_URL:-}" ] || echo "$PALVRIN_SIGN_TIMESTAMP_URL" >"$signing/timestamp-url"
fi
if [ -n "${PALVRIN_SIGNATURES:-}" ]; then
    cp -r "$PALVRIN_SIGNATURES" "$signing/signatures"
    [ -z "${PALVRIN_SIGNATURES_CAFILE:-}" ] || cp "$PALVRIN_SIGNATURES_CAFILE" "$signing/signatures-ca.pem"
fi

# The one hook that runs in each root: the source archive, the output folder,
# the Qt cache and the signing folder bound in, the tasks run as root in a
# clean environment, and everything unbound again, whatever the outcome.
hook='set -e
mkdir -p "$1/build/out" "$1/build/signing" "$1$PALVRIN_ROOT_CACHE"
cp "$PALVRIN_ROOT_SOURCE" "$1/build/source.tar.gz"
mount --bind "$PALVRIN_ROOT_OUT" "$1/build/out"
mount --bind "$PALVRIN_ROOT_SIGNING" "$1/build/signing"
mount --bind "$PALVRIN_ROOT_HOST_CACHE" "$1$PALVRIN_ROOT_CACHE"
status=0
chroot "$1" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    TZ="$PALVRIN_ROOT_TZ" PALVRIN_CACHE_DIR="$PALVRIN_ROOT_CACHE" /bin/sh -c "umask $PALVRIN_ROOT_UMASK \
    && mkdir -p $PALVRIN_ROOT_PLACE && tar -C $PALVRIN_ROOT_PLACE --strip-components=1 -xzf /build/source.tar.gz \
    && exec $PALVRIN_ROOT_PLACE/scripts/release-in-root.sh $PALVRIN_ROOT_TASKS" || status=$?
umount "$1/build/out" "$1/build/signing" "$1$PALVRIN_ROOT_CACHE"
exit $status'

# As root, mmdebstrap mounts in the host's own mount table; in a private one,
# a release stopped halfway leaves nothing bound in that a later one's rm -rf
# could reach through (the Qt cache, /dev). Unprivileged, mmdebstrap's unshare
# mode is private already.
private=()
[ "$(id -u)" -ne 0 ] || private=(unshare --mount --propagation private)

# in_root SUITE OUT TASK...: runs the tasks in a new root of that Debian.
in_root() {
    local suite=$1 out=$2 tasks log
    shift 2
    tasks="$*"
    log=$work/$suite-${tasks// /-}.log
    echo "-- Debian $suite: $* (log: $log)"
    mkdir -p "$out"
    if ! PALVRIN_ROOT_OUT=$out PALVRIN_ROOT_TASKS=$tasks TMPDIR=$work/tmp "${private[@]}" mmdebstrap --variant=minbase \
        --customize-hook="$hook" "$suite" /dev/null "deb $mirror $suite main" \
        "deb $mirror $suite-updates main" "deb $security $suite-security main" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "The release failed in the Debian $suite root; the whole log is $log" >&2
        exit 1
    fi
}

# make_release DIST WORK HOST_CACHE PLACE_IN_ROOT TZ UMASK
# Qt for Windows is always at the same place inside the roots: GNU ld orders
# palvrin.exe's imports by the paths of the import libraries, so Qt's place
# next to /usr decides whether Qt6Core.dll or KERNEL32.dll comes first.
make_release() {
    local dist=$1 started=$SECONDS sums
    work=$2
    export PALVRIN_ROOT_HOST_CACHE=$3 PALVRIN_ROOT_CACHE=/build/cache PALVRIN_ROOT_PLACE=$4 \
        PALVRIN_ROOT_TZ=$5 PALVRIN_ROOT_UMASK=$6 PALVRIN_ROOT_SIGNING=$signing \
        PALVRIN_ROOT_SOURCE=$2/source.tar.gz
    if grep -qF " $work/" /proc/self/mounts; then
        echo "Something is still mounted under $work; unmount it first" >&2
        exit 1
    fi
    rm -rf "$dist" "$work"
    mkdir -p "$dist" "$work/tmp" "$PALVRIN_ROOT_HOST_CACHE"
    # gzip -n: no name or time in the archive's header. git's own gzip gives
    # other bytes from one git version to the next.
    git archive --format=tar --prefix="palvrin-$version/" "$commit" | gzip -9n >"$dist/palvrin-$version.tar.gz"
    cp "$dist/palvrin-$version.tar.gz" "$PALVRIN_ROOT_SOURCE"

    in_root bookworm "$work/debian12" deb
    in_root trixie "$work/debian13" deb windows
    in_root bookworm "$work/debian12" install
    in_root trixie "$work/debian13" install

    cp "$work"/debian12/*.deb "$work"/debian13/*.deb "$work"/debian13/palvrin-*-win64.* "$dist/"
    {
        echo "Format: palvrin-buildinfo 1"
        echo "Source: palvrin"
        echo "Version: $version"
        echo "Commit: $commit"
        echo "Source-Date-Epoch: $source_date_epoch"
        echo "Qt-For-Windows: Qt built from Debian's qt6-base source package $(cat "$work/debian13/qt-source-version")"
        echo " by scripts/windows-qt.sh"
        for debian in 12 13; do
            echo
            echo "Root: $(cat "$work/debian$debian/debian$debian.release")"
            echo "Built: $(cd "$work/debian$debian" && LC_ALL=C ls -- *.deb palvrin-*-win64.* 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
            echo "Installed:"
            sed 's/^\([^ ]*\) \(.*\)$/ \1 (= \2)/' "$work/debian$debian/debian$debian.packages"
        done
    } >"$dist/palvrin-$version.buildinfo"
    python3 packaging/sbom.py release "$dist" "$version" "$commit" "$source_date_epoch" \
        "$dist/palvrin-$version.cdx.json" "$work"/debian12/debian12.cdx.json \
        "$work"/debian13/debian13.cdx.json "$work"/debian13/windows.cdx.json
    python3 packaging/sbom.py check "$dist/palvrin-$version.cdx.json" --zip "$dist/palvrin-$version-win64.zip"
    sums=$(cd "$dist" && LC_ALL=C sha256sum -- * | LC_ALL=C sort -k 2)
    echo "$sums" >"$dist/SHA256SUMS"
    (cd "$dist" && sha256sum --quiet -c SHA256SUMS)
    echo "== Palvrin $version, in $dist after $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
}

cache=${PALVRIN_CACHE_DIR:-$HOME/.cache/palvrin}
echo "== Palvrin $version (commit $commit), in Debian roots from $mirror"
make_release "$PWD/dist" "$PWD/build/release" "$cache" /build/palvrin-"$version" UTC0 022
ls -l dist
[ -z "$changes" ] || echo "Uncommitted changes were left out: the release is the commit's."
if [ -n "${PALVRIN_SIGNATURES:-}" ]; then
    echo "Windows files carry the signatures in $PALVRIN_SIGNATURES."
elif [ -n "${PALVRIN_SIGN_CERT:-}" ]; then
    echo "Windows files signed by $(openssl x509 -noout -subject -in "$PALVRIN_SIGN_CERT" | sed 's/^subject=//')."
else
    echo "Windows files not signed: PALVRIN_SIGN_CERT and PALVRIN_SIGN_KEY are unset."
fi
[ -n "$check" ] || exit 0

echo "== The same release again, to compare: other folders, time zone and umask, Qt for Windows built anew"
again=$PWD/build/release-check
rm -rf "$again"
make_release "$again/dist" "$again/work/one/level/deeper" "$again/qt-cache" \
    /root/elsewhere/palvrin '<+14>-14' 002
status=0
for file in dist/*; do
    name=$(basename "$file")
    if cmp -s "$file" "$again/dist/$name"; then
        echo "Same bytes: $name"
    else
        report=$again/$name.diffoscope.txt
        diffoscope --text "$report" "$file" "$again/dist/$name" || true
        head -n 100 "$report"
        echo "Differs between the two releases: $name (diffoscope's account: $report)" >&2
        status=1
    fi
done
echo "SHA256SUMS of the release:"
cat dist/SHA256SUMS
echo "SHA256SUMS of the second one:"
cat "$again/dist/SHA256SUMS"
[ "$status" -eq 0 ] || exit 1
rm -rf "$again/qt-cache"
echo "The two releases are the same, byte for byte."
