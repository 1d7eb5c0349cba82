#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer flavours, and runs every test in
# both. After the release tests, checks the install and the Debian packages made from the release
# build (tools/package.sh --check): the example program built against a staging install, the
# packages' contents, lintian, the demo started from the unpacked package. Exits non-zero if a
# build, a test or a check fails; ends with each flavour's CTest summary, the package checks' summary,
# the wall time of each phase and the totals.
#
# The sanitizer build runs beside the release tests and the package checks, at a lower priority:
# those spend much of their time waiting for frames, servers and packaging tools, and the build
# takes the cores they leave. Its output goes to build/asan-build.log and is shown once it is done.
# Usage: bash tools/test.sh
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Where the time goes: each phase's wall time, printed with the summary.
timings=()
phase_start=$SECONDS
phase_done() {
  timings+=("$1 $((SECONDS - phase_start)) s")
  phase_start=$SECONDS
}

bash tools/deps.sh || { echo "test: installing the dependencies failed" >&2; exit 1; }
phase_done "dependencies"

# Tests draw on Qt's offscreen platform; the few that need a real X server start their own.
export QT_QPA_PLATFORM=offscreen

declare -A label=([release]="release" [asan]="sanitizers (AddressSanitizer + UndefinedBehaviorSanitizer)")
declare -A result=([release]="the build failed" [asan]="the build failed")
failed=0
total_passed=0
total_failed=0

whole_output=(--test-output-size-passed 100000000 --test-output-size-failed 100000000)

# Runs one flavour's tests and records their summary. Each test case counts (tools/test_counts.py):
# CTest runs a suite's cases in one process, and its summary counts suites.
run_tests() {
  local flavour=$1 log=build/$1/ctest.log junit=$PWD/build/$1/ctest-junit.xml rc summary counts
  echo
  echo "==== test: ${label[$flavour]}: tests in build/$flavour ===="
  rm -f "$junit"
  # Two more tests than cores: the display checks and the end-to-end run mostly wait for frames.
  # The report keeps each test's whole output: the counts are read from it.
  ctest --test-dir "build/$flavour" --output-on-failure --no-tests=error -j"$(($(nproc) + 2))" \
    --output-junit "$junit" "${whole_output[@]}" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
  # The leak checker can crash at exit on a loaded machine ("Tracer caught signal"), giving no
  # verdict on leaks either way: such a test is run once more, and that run's result counts.
  local rerun=() again=$PWD/build/$1/ctest-junit-again.xml name pattern="" all_counts notes
  rm -f "$again"
  if [[ -f $junit ]]; then
    mapfile -t rerun < <(python3 tools/test_counts.py --leak-check-crashed "$junit")
  fi
  if ((${#rerun[@]})); then
    echo "test: the leak check crashed at exit in ${rerun[*]}: running them once more"
    for name in "${rerun[@]}"; do
      pattern+="${pattern:+|}$(printf '%s' "$name" | sed 's/[][\\.^$*+?(){}|]/\\&/g')"
    done
    ctest --test-dir "build/$flavour" --output-on-failure -R "^($pattern)\$" --output-junit "$again" \
      "${whole_output[@]}" 2>&1 | tee -a "$log"
  fi
  if [[ -f $junit ]] && counts=$(python3 tools/test_counts.py "$junit" ${rerun[@]:+"$again"}); then
    all_counts=$counts
    echo "$counts" | sed -n '/^\(failed\|note\): /p'
    counts=$(echo "$counts" | head -n 1)
    if [[ $counts =~ ([0-9]+)\ passed,\ ([0-9]+)\ failed ]]; then
      total_passed=$((total_passed + BASH_REMATCH[1]))
      total_failed=$((total_failed + BASH_REMATCH[2]))
      # Every test is in the counts, a failed process included: they decide.
      rc=$((BASH_REMATCH[2] > 0))
    fi
    summary="test cases: ${counts#counts: }"$'\n'"CTest: $summary"
    notes=$(echo "$all_counts" | sed -n '/^note: /p')
    [[ -z $notes ]] || summary+=$'\n'$notes
  else
    # No report to count from: CTest's own summary, one failure at least.
    total_failed=$((total_failed + 1))
    ((rc != 0)) || rc=1
  fi
  if ((rc != 0)); then
    failed=1
    [[ -n $summary ]] || summary="CTest failed with exit code $rc (see $log)"
    # Repeat the names of the failed tests under the summary.
    summary+=$'\n'$(sed -n '/^The following tests FAILED:/,$p' "$log")
  fi
  result[$flavour]=$summary
}

# The install and the packages come from the release build, once its own tests have run.
run_package_checks() {
  local packages_log=build/release/package.log rc
  echo
  echo "==== test: install, example and Debian packages: build/release ===="
  bash tools/package.sh --check --no-build 2>&1 | tee "$packages_log"
  rc=${PIPESTATUS[0]}
  packages_summary=$(grep -E '^package: checks: [0-9]+ passed, [0-9]+ failed' "$packages_log" | tail -n 1)
  if [[ $packages_summary =~ ([0-9]+)\ passed,\ ([0-9]+)\ failed ]]; then
    total_passed=$((total_passed + BASH_REMATCH[1]))
    total_failed=$((total_failed + BASH_REMATCH[2]))
  fi
  if ((rc != 0)); then
    failed=1
    if [[ -z $packages_summary ]]; then
      # The checks did not get as far as their count: one failure, so the total shows it.
      packages_summary="the package checks stopped with exit code $rc (see $packages_log)"
      total_failed=$((total_failed + 1))
    fi
    packages_summary+=$'\n'$(grep -E '^package: FAIL ' "$packages_log")
  fi
}

echo
echo "==== test: ${label[release]}: build/release ===="
release_built=0
if bash tools/build.sh release; then
  release_built=1
else
  failed=1
fi
phase_done "release build"

mkdir -p build
asan_log=build/asan-build.log
asan_started=$SECONDS
(nice -n 10 bash tools/build.sh asan >"$asan_log" 2>&1; echo $? >build/asan-build.rc) &
asan_build=$!

if ((release_built)); then
  run_tests release
  phase_done "release tests"
  run_package_checks
  phase_done "package checks"
fi

wait "$asan_build"
echo
echo "==== test: ${label[asan]}: build/asan ===="
cat "$asan_log"
timings+=("asan build $((SECONDS - asan_started)) s from its start, beside the release checks")
phase_done "waiting for the asan build"
if [[ $(cat build/asan-build.rc 2>/dev/null) == 0 ]]; then
  run_tests asan
  phase_done "asan tests"
else
  failed=1
fi

echo
echo "==== test: summary ===="
for flavour in release asan; do
  echo "${label[$flavour]} (build/$flavour):"
  echo "${result[$flavour]}"
done
if [[ -n ${packages_summary:-} ]]; then
  echo "install, example and Debian packages (build/release):"
  echo "$packages_summary"
fi
echo "time: $(IFS=,; echo "${timings[*]}" | sed 's/,/, /g'); in all $SECONDS s"
echo "total: $total_passed passed, $total_failed failed"
if ((failed)); then
  echo "test: FAILED"
  exit 1
fi
echo "test: all builds and tests passed"
