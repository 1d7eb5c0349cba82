#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer flavours, and runs every test in
# both. Exits non-zero if a build or a test fails; ends with each flavour's CTest summary.
# Usage: bash tools/test.sh
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/deps.sh || { echo "test: installing the dependencies failed" >&2; exit 1; }

# Tests draw on Qt's offscreen platform; the few that need a real X server start their own.
export QT_QPA_PLATFORM=offscreen

flavours=(release asan)
declare -A label=([release]="release" [asan]="sanitizers (AddressSanitizer + UndefinedBehaviorSanitizer)")
declare -A result=()
failed=0
total_passed=0
total_failed=0

for flavour in "${flavours[@]}"; do
  echo
  echo "==== test: ${label[$flavour]}: build/$flavour ===="
  if ! bash tools/build.sh "$flavour"; then
    result[$flavour]="the build failed"
    failed=1
    continue
  fi
  log=build/$flavour/ctest.log
  ctest --test-dir "build/$flavour" --output-on-failure --no-tests=error -j2 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
  if [[ $summary =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    total_failed=$((total_failed + BASH_REMATCH[1]))
    total_passed=$((total_passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  if ((rc != 0)); then
    failed=1
    [[ -n $summary ]] || summary="CTest failed with exit code $rc (see $log)"
    # Repeat the names of the failed tests under the summary.
    summary+=$'\n'$(sed -n '/^The following tests FAILED:/,$p' "$log")
  fi
  result[$flavour]=$summary
done

echo
echo "==== test: summary ===="
for flavour in "${flavours[@]}"; do
  echo "${label[$flavour]} (build/$flavour):"
  echo "${result[$flavour]}"
done
echo "total: $total_passed passed, $total_failed failed"
if ((failed)); then
  echo "test: FAILED"
  exit 1
fi
echo "test: all builds and tests passed"
