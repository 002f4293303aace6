#!/usr/bin/env bash
# fuzz.sh [AUSFUEHRUNGEN] [ZIEL…] — builds the fuzz targets (clang, ASan and UBSan) and runs each for
# a fixed number of executions, 10 million unless given; without ZIEL every target in turn.
#
# Each target starts from its small corpus in tests/fuzz/korpus/<ziel>/ (kept in the repository) and
# grows a working corpus in build/fuzz/korpus/<ziel>/. PELKON_FUZZ_PROZESSE=N splits one target's
# executions over N processes. A finding stops the target: the input lands in build/fuzz/funde/ and
# the script ends with status 1; its last lines say which property failed. PELKON_FUZZ_LAENGE=N caps
# the input length (libFuzzer's default is 4096 bytes).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/pakete.sh
installiere $PAKETE_BAU clang-14 libclang-rt-14-dev
runs="${1:-10000000}"
[ $# -gt 0 ] && shift
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
bau=build/fuzz/tests/fuzz
ziele=("$@")
if [ ${#ziele[@]} -eq 0 ]; then
  for f in "$bau"/fuzz_*; do ziele+=("${f##*/fuzz_}"); done
fi
prozesse="${PELKON_FUZZ_PROZESSE:-1}"
laenge=()
[ -n "${PELKON_FUZZ_LAENGE:-}" ] && laenge=(-max_len="$PELKON_FUZZ_LAENGE")
# A small quarantine keeps each process near its working set; the machine is shared.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=32"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build/fuzz/funde
rc=0
for z in "${ziele[@]}"; do
  korpus="build/fuzz/korpus/$z"
  mkdir -p "$korpus"
  protokoll="build/fuzz/$z.log"
  start=$SECONDS
  echo "fuzz_$z: $runs Ausführungen in $prozesse Prozess(en) …"
  if [ "$prozesse" -gt 1 ]; then
    # Each job runs its share; libFuzzer writes one log per job into the working directory.
    arbeit="build/fuzz/arbeit/$z"
    rm -rf "$arbeit" && mkdir -p "$arbeit"
    (cd "$arbeit" && "$OLDPWD/$bau/fuzz_$z" -runs=$((runs / prozesse)) -jobs="$prozesse" -workers="$prozesse" "${laenge[@]}" \
      -print_final_stats=1 -artifact_prefix="$OLDPWD/build/fuzz/funde/$z-" "$OLDPWD/$korpus" \
      "$OLDPWD/tests/fuzz/korpus/$z" >"$OLDPWD/$protokoll" 2>&1) || rc=1
    cat "$arbeit"/fuzz-*.log >>"$protokoll" 2>/dev/null || true
  else
    "$bau/fuzz_$z" -runs="$runs" "${laenge[@]}" -print_final_stats=1 -artifact_prefix="build/fuzz/funde/$z-" \
      "$korpus" "tests/fuzz/korpus/$z" >"$protokoll" 2>&1 || rc=1
  fi
  # With several jobs the log holds each job's figures twice (libFuzzer's echo and the copy above).
  zaehlen=("$protokoll")
  [ "$prozesse" -gt 1 ] && zaehlen=("$arbeit"/fuzz-*.log)
  ausgefuehrt=$(grep -h '^stat::number_of_executed_units' "${zaehlen[@]}" | awk '{s += $2} END {print s + 0}')
  echo "fuzz_$z: $ausgefuehrt Ausführungen in $((SECONDS - start)) s$( [ $rc -eq 0 ] || echo ", Fund: siehe $protokoll")"
  [ $rc -eq 0 ] || { tail -n 30 "$protokoll"; exit 1; }
done
