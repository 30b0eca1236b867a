#!/usr/bin/env bash
# Fuzzes the data-file reader and every content table for 60 s in all with libFuzzer under ASan
# and UBSan (each input: two reader passes, then the table of its root element). Fails on a
# crash, a sanitizer report, a hang (a single input over 10 s) or a leak.
set -euo pipefail
cd "$(dirname "$0")/../.."
need=()
for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
build=${SALTVANE_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DSALTVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${SALTVANE_JOBS:-$(nproc)}" --target fuzz-binaryxml

# Seeds: the fixture files and, when a build has encoded them, the game's own data files.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/fixtures/fi/*.fi "$corpus"/
for fi in build/bin/*.fi; do
    [ -e "$fi" ] && cp "$fi" "$corpus"/
done
seconds=${SALTVANE_FUZZ_SECONDS:-60}
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/fuzz-binaryxml" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/" "$corpus"
