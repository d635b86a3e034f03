#!/usr/bin/env bash
# One browser test of CTest: skips (exit 77, with the reason on one line) unless the page was
# built by bin/web and node, Chromium and puppeteer-core are there; else runs web/drive.mjs.
#   web/run-test.sh SITE CASE [ARGS...]
set -uo pipefail
site=$1 case=$2; shift 2
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $* (bin/web builds the page and installs what the browser tests need)"; exit 77; }
[ -f "$site/haul.html" ] || skip "no page built in $site"
command -v node >/dev/null || skip "no node"
[ -x "${HAUL_CHROMIUM:-/usr/bin/chromium}" ] || skip "no Chromium"
[ -d "$here/../build-web/node/node_modules/puppeteer-core" ] || skip "no puppeteer-core in build-web/node"
exec node "$here/drive.mjs" "$case" "$site" "$@"
