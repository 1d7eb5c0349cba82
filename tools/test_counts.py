#!/usr/bin/env python3
"""Counts one flavour's tests for the test command's totals, one for each test case.

Reads CTest's JUnit report of the run, which holds each test's output. A test whose output ends
with GoogleTest's summary (a suite, cmake/GTestSuites.cmake, or a whole executable run again at
another scale) counts each of its cases; every other CTest test (the display checks, the
accessibility checks) counts once. A GoogleTest process that failed although none of its cases did
(a crash after them, a leak reported at exit, a time-out) counts one failure more, and one with no
summary (it died before the end) counts as one failure, so that neither can pass unseen.

A test run once more (see --leak-check-crashed) counts by its second run, given as AGAIN. Where
the leak checker crashed at exit in that run too, with no finding and every case passed, the test
passes without a verdict on leaks, and a "note:" line says so: the leak checker of this toolchain
can crash while it reads a thread's dynamic thread storage, whatever the program did.

Usage: test_counts.py JUNIT_FILE [AGAIN_JUNIT_FILE]
Prints "counts: P passed, F failed, S skipped, in C CTest tests", then one line for each failure.
Usage: test_counts.py --leak-check-crashed JUNIT_FILE
Prints the names of the failed tests whose only fault is the leak checker's own crash at exit
(no leak, sanitizer finding or failed case reported): they had no verdict on leaks either way.
"""

import pathlib
import re
import sys
import xml.etree.ElementTree as ET

# What the leak checker prints when it crashes itself, and what any real finding prints.
LEAK_CHECK_CRASHED = "LeakSanitizer has encountered a fatal error"
FINDINGS = ("ERROR: LeakSanitizer: detected memory leaks", "ERROR: AddressSanitizer", "runtime error:",
            "[  FAILED  ]")

# GoogleTest's closing summary: how many cases ran, then the failed and skipped ones by name.
RAN = re.compile(r"^\[==========\] (\d+) tests? from \d+ test suites? ran\.", re.M)
FAILED_CASE = re.compile(r"^\[  FAILED  \] (\S+\.\S+)", re.M)
SKIPPED_CASE = re.compile(r"^\[  SKIPPED \] (\S+\.\S+)", re.M)


def process_failed(test) -> bool:
    return test.get("status") not in ("run", "disabled", "notrun") or test.find("failure") is not None


def only_leak_check_crashed(test) -> bool:
    """Whether the test failed and its output shows the leak checker's crash and nothing else wrong."""
    out = test.findtext("system-out") or ""
    return test.get("status") == "fail" and LEAK_CHECK_CRASHED in out and not any(f in out for f in FINDINGS)


def leak_check_crashed(junit: pathlib.Path):
    """Names of the failed tests whose only fault is the leak checker's crash."""
    return [t.get("name") for t in ET.parse(junit).getroot().iter("testcase") if only_leak_check_crashed(t)]


def usage() -> int:
    for line in __doc__.splitlines():
        if line.startswith("Usage:"):
            print(line, file=sys.stderr)
    return 2


def main() -> int:
    if len(sys.argv) == 3 and sys.argv[1] == "--leak-check-crashed":
        for name in leak_check_crashed(pathlib.Path(sys.argv[2])):
            print(name)
        return 0
    if len(sys.argv) not in (2, 3):
        return usage()
    tests = {t.get("name"): t for t in ET.parse(sys.argv[1]).getroot().iter("testcase")}
    # A test run again counts by its second run.
    again = set()
    if len(sys.argv) == 3:
        for test in ET.parse(sys.argv[2]).getroot().iter("testcase"):
            tests[test.get("name")] = test
            again.add(test.get("name"))

    passed, failed, skipped, notes = 0, [], 0, []
    for name, test in tests.items():
        status = test.get("status")
        if status in ("disabled", "notrun") and test.find("failure") is None:
            skipped += 1
            continue
        out = test.findtext("system-out") or ""
        ran = RAN.search(out)
        broken = process_failed(test)
        if broken and name in again and only_leak_check_crashed(test) and ran:
            notes.append(f"{name}: the leak checker crashed at exit twice, so its cases passed with no verdict on leaks")
            broken = False
        if ran:
            # The summary comes last: the case names after it are its lists.
            summary = out[ran.start():]
            cases_failed = sorted(set(FAILED_CASE.findall(summary)))
            cases_skipped = len(set(SKIPPED_CASE.findall(summary)))
            passed += int(ran.group(1)) - len(cases_failed) - cases_skipped
            skipped += cases_skipped
            failed += [f"{name}: {case}" for case in cases_failed]
            if broken and not cases_failed:
                failed.append(f"{name} (its process failed after its cases passed: see its output)")
        elif broken:
            failed.append(name)
        else:
            passed += 1

    print(f"counts: {passed} passed, {len(failed)} failed, {skipped} skipped, in {len(tests)} CTest tests")
    for name in failed:
        print(f"failed: {name}")
    for note in notes:
        print(f"note: {note}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
