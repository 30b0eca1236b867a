#!/usr/bin/env bash
# Cross-check of our binary XML against the reference Java Fast Infoset tools. Installs Java and
# the tools when missing, so unlike a plain test run it never skips.
set -euo pipefail
cd "$(dirname "$0")/../.."
need=()
for p in default-jre-headless libfastinfoset-java; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
build=${SALTVANE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j"$(nproc)" --target xml2fi fi2xml
SALTVANE_REQUIRE_JAVA=1 bash tools/fastinfoset/java-crosscheck.sh \
    "$build/bin/xml2fi" "$build/bin/fi2xml" tests/fixtures/fi data
