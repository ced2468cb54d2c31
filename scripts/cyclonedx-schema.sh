#!/usr/bin/env bash
# Fetches CycloneDX's published JSON schemas once, as the CycloneDX project
# ships them in its npm package @cyclonedx/cyclonedx-library, checked against
# the package's pinned digest, and prints the folder that holds them. A bill of
# materials is then checked against them offline (packaging/sbom.py check).
# PALVRIN_CACHE_DIR moves the cache (default: ~/.cache/palvrin).
set -euo pipefail

package=cyclonedx-library-10.3.0
url=https://registry.npmjs.org/@cyclonedx/cyclonedx-library/-/$package.tgz
# The registry's "integrity" of that version: the tarball's SHA-512, in base64.
integrity=sha512-RIT28sp1U0PCHaaeF3yNRwk6Jig/XJ8UsYAVOMYaHQ+0VVOvsjcp0PTWQFLUqJFF8XMud+Kdq6G+wtDAh+QJFA==

folder=${PALVRIN_CACHE_DIR:-$HOME/.cache/palvrin}/$package
if [ ! -f "$folder/.complete" ]; then
    "$(dirname "$0")/setup.sh" curl ca-certificates openssl >&2
    rm -rf "$folder" && mkdir -p "$folder"
    curl -fsSL --proto '=https' -o "$folder/package.tgz" "$url"
    actual=sha512-$(openssl dgst -sha512 -binary "$folder/package.tgz" | base64 -w0)
    [ "$actual" = "$integrity" ] || {
        echo "$url is not the package we pinned ($actual)" >&2
        exit 1
    }
    tar -xzf "$folder/package.tgz" -C "$folder" --strip-components=1 package/res/schema package/LICENSE
    touch "$folder/.complete"
fi
echo "$folder/res/schema"
