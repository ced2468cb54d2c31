#!/usr/bin/env bash
# Prints the time of the commit being built, in seconds since 1970: what
# SOURCE_DATE_EPOCH should be. In a source archive, git archive has written it
# into packaging/commit-time; in a checkout, git tells it.
set -euo pipefail
cd "$(dirname "$0")/.."
epoch=$(cat packaging/commit-time)
[[ $epoch =~ ^[0-9]+$ ]] || epoch=$(git log -1 --format=%ct)
echo "$epoch"
