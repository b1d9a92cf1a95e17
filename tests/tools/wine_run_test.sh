#!/bin/bash
# tools/wine-run.sh with a stand-in for `wine` that follows a script of outcomes, one per start:
#   nostart:N   Wine ends with code N before the program runs
#   ran:N       the program starts (writes its start file) and ends with code N
# Checks the exit code, how often Wine was started and what the log says.
set -u
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/tmp"
cat >"$work/bin/wine" <<'FAKE'
#!/bin/bash
n=$(( $(cat "$WORK/count" 2>/dev/null || echo 0) + 1 ))
echo $n >"$WORK/count"
outcome=$(sed -n "${n}p" "$WORK/script")
code=${outcome#*:}
if [ "${outcome%%:*}" = ran ]; then
    path=${VELKARO_STARTED_FILE#Z:}
    : >"${path//\\//}"
fi
exit "$code"
FAKE
chmod +x "$work/bin/wine"
printf 'MZ... VELKARO_STARTED_FILE ...' >"$work/reporting.exe"
printf 'MZ... a program of someone else ...' >"$work/silent.exe"

failures=0
check() {  # name program "outcomes" expected_code expected_starts expected_log(yes/no)
    local name=$1 program=$2 outcomes=$3 want_code=$4 want_starts=$5 want_log=$6
    tr ' ' '\n' <<<"$outcomes" >"$work/script"
    rm -f "$work/count"
    WORK=$work TMPDIR=$work/tmp PATH="$work/bin:$PATH" WINEPREFIX=$work DISPLAY=:0 "$runner" "$work/$program" 2>"$work/log"
    local code=$? starts
    starts=$(cat "$work/count")
    local logged=no
    grep -q "did not start" "$work/log" && logged=yes
    if [ "$code" != "$want_code" ] || [ "$starts" != "$want_starts" ] || [ "$logged" != "$want_log" ]; then
        echo "FAIL $name: exit $code (want $want_code), starts $starts (want $want_starts), logged $logged (want $want_log)"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

check "passes at once"                        reporting.exe "ran:0"          0 1 no
check "ran and failed: never again"           reporting.exe "ran:1 ran:0"    1 1 no
check "crashed after starting: never again"   reporting.exe "ran:3 ran:0"    3 1 no
check "Wine did not start it: once more"      reporting.exe "nostart:1 ran:0" 0 2 yes
check "second start fails too: that failure"  reporting.exe "nostart:1 ran:1" 1 2 yes
check "only once more"                        reporting.exe "nostart:1 nostart:1 ran:0" 1 2 yes
check "a program that does not report starts" silent.exe    "nostart:1 ran:0" 1 1 no
[ -z "$(ls "$work/tmp")" ] || { echo "FAIL start files left behind"; failures=$((failures + 1)); }
echo "$((7 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
