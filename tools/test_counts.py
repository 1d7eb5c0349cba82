#!/usr/bin/env python3
"""Counts one flavour's tests for the test command's totals, one for each test case.

Reads CTest's JUnit report of the run and the GoogleTest reports its suites wrote
(cmake/GTestSuites.cmake: one CTest test per suite, its cases' results in
gtest-results/<target>/<Suite>.xml). Each case of a suite counts as a test; every other CTest
test (the display checks, the end-to-end run, the suites run again at other scales) counts once.
A suite whose process failed although none of its cases did (a crash, a leak reported at exit, a
time-out) counts one failure more, so that it cannot pass unseen.

Usage: test_counts.py BUILD_DIR JUNIT_FILE
Prints "counts: P passed, F failed, S skipped, in C CTest tests", then one line for each failure.
"""

import pathlib
import sys
import xml.etree.ElementTree as ET


def case_outcomes(report: pathlib.Path):
    """(passed, failed names, skipped) of one GoogleTest report."""
    passed, failed, skipped = 0, [], 0
    for case in ET.parse(report).getroot().iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        if case.find("failure") is not None or case.find("error") is not None:
            failed.append(name)
        elif case.get("result") == "skipped" or case.get("status") == "notrun":
            skipped += 1
        else:
            passed += 1
    return passed, failed, skipped


def main() -> int:
    if len(sys.argv) != 3:
        print(next(line for line in __doc__.splitlines() if line.startswith("Usage:")), file=sys.stderr)
        return 2
    build = pathlib.Path(sys.argv[1])
    junit = pathlib.Path(sys.argv[2])
    reports = {}
    for report in (build / "gtest-results").glob("*/*.xml"):
        reports[report.stem] = report

    passed, failed, skipped, ctest_tests = 0, [], 0, 0
    for test in ET.parse(junit).getroot().iter("testcase"):
        ctest_tests += 1
        name = test.get("name")
        status = test.get("status")
        process_failed = status not in ("run", "disabled", "notrun") or test.find("failure") is not None
        if status in ("disabled", "notrun") and test.find("failure") is None:
            skipped += 1
            continue
        report = reports.get(name.replace("/", "_"))
        if report is not None:
            p, f, s = case_outcomes(report)
            passed += p
            skipped += s
            failed += f
            if process_failed and not f:
                failed.append(f"{name} (its process failed after its cases passed: see its output)")
        elif process_failed:
            failed.append(name)
        else:
            passed += 1

    print(f"counts: {passed} passed, {len(failed)} failed, {skipped} skipped, in {ctest_tests} CTest tests")
    for name in failed:
        print(f"failed: {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
