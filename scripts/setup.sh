#!/usr/bin/env bash
# Installs what building Palvrin needs, where it is missing, through the
# system's package manager (Debian 12 or 13). Extra package names given
# as arguments are installed along with the rest.
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev libbenchmark-dev fonts-dejavu-core "$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
