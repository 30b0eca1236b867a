#!/usr/bin/env bash
# The real game killed (SIGKILL) 200 times within the first 150 ms of a run, then started
# normally: half of the runs are first starts on an empty data folder, half are starts that must
# save (a profile of format "1", upgraded and written at once). After every kill the next start
# must open the store whole and find the full profile: the starting kit (1,000 coins less the
# kit: 700, suit Pants, ship Wave, every upgrade at level 1), never a half-built one.
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${SALTVANE_BUILD_DIR:-build}/bin/saltvane
[ -x "$game" ] || cmake --build "${SALTVANE_BUILD_DIR:-build}" --target saltvane >/dev/null
rounds=${SALTVANE_KILL_ROUNDS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One loop: "first" starts on an empty folder, "save" starts that must write; its own folder.
loop() { # kind rounds
    local kind=$1 home=$work/$1 store=$work/$1/Settings.json killed=0 round pid
    fail() {
        echo "store-kill: $kind round $1: $2" >&2
        for log in "$work/$kind-killed.log" "$work/$kind-check.log"; do
            echo "--- $log" >&2
            grep '^Store\|FATAL\|failed' "$log" >&2 || true
        done
        [ -e "$store" ] && head -c 2000 "$store" >&2
        exit 1
    }
    expect() { # round key value
        grep -q "\"$2\": \"$3\"" "$store" || fail "$1" "$2 is not \"$3\""
    }
    for ((round = 0; round < $2; round++)); do
        if [ "$kind" = first ] || [ ! -e "$store" ]; then
            rm -rf "$home"
        else
            # Edited by hand, the file loses its check and reads as written before checks.
            sed -i -e '1s/^{"storeChecksum":"[0-9a-f]*",$/{/' \
                -e 's/"SaveFormatVersion": "2.5"/"SaveFormatVersion": "1"/' "$store"
        fi
        "$game" --headless --frames 100000 --seed "$round" --data-home "$home" \
            >"$work/$kind-killed.log" 2>&1 &
        pid=$!
        sleep "0.$(printf '%03d' $((RANDOM % 150)))"
        kill -KILL "$pid" 2>/dev/null && killed=$((killed + 1))
        wait "$pid" 2>/dev/null || true

        "$game" --headless --frames 2 --seed "$round" --data-home "$home" \
            >"$work/$kind-check.log" 2>&1 || fail "$round" "the start after the kill failed"
        if grep -q 'Store damaged\|backup damaged\|Profile made playable' "$work/$kind-check.log"; then
            fail "$round" "the kill left a damaged or half-built store"
        fi
        expect "$round" CoinTotal 700
        expect "$round" EquippedSuit Pants
        expect "$round" EquippedShip Wave
        expect "$round" AirUpgradeLevel 1
        expect "$round" GunUpgradeLevel 1
        expect "$round" DrillUpgradeLevel 1
        expect "$round" SaveFormatVersion 2.5
        for file in "$home"/*.tmp; do
            [ -e "$file" ] && fail "$round" "a temporary file was left behind: $file"
        done
    done
    echo "store-kill: $kind: $2 rounds, $killed killed mid-run, every store whole"
}

# The two kinds run side by side, each on its own folder.
loop first $((rounds / 2)) &
first=$!
loop save $((rounds - rounds / 2)) &
save=$!
status=0
wait "$first" || status=1
wait "$save" || status=1
exit $status
