#!/usr/bin/env bash
# The long soak: one dive of 10,000 turns of random taps under AddressSanitizer and UBSan. It
# reuses the sanitizer build that `./dev sanitize` leaves (build-asan beside the test build) and
# builds only the soak's own test there when it is missing or stale.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${SALTVANE_BUILD_DIR:-$PWD/build}-asan
turns=${SALTVANE_SOAK_TURNS:-10000}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DSALTVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
# The test and the installed data, art and sounds it reads.
cmake --build "$build" -j"$(nproc)" --target dive_soak_test
start=$(date +%s)
status=0
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    SALTVANE_SOAK_TURNS=$turns "$build/tests/dive_soak_test" || status=$?
echo "soak: $turns turns under the sanitizers in $(($(date +%s) - start)) s, status $status"
exit "$status"
