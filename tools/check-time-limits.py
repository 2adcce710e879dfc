#!/usr/bin/env python3
"""Fails when a test of a build has no time limit of its own, naming each such test.

CTest gives a test without one 10,000,000 s, and takes a TIMEOUT of 0 or less as none, so a hang
there would hold the run until CI's own limit. The GoogleTest cases are listed from the built
programs, as CTest finds them when it runs; a program that is not built shows as one test without a
limit.

  check-time-limits.py CTEST BUILD
"""
import json
import subprocess
import sys


def refused(test):
    """Why `test` runs without a limit, or None when it has one: "" when it sets none, else its TIMEOUT."""
    for p in test.get("properties", []):
        if p["name"] == "TIMEOUT":
            try:
                seconds = float(p["value"])
            except (TypeError, ValueError):
                return f" (TIMEOUT {p['value']!r})"
            return None if seconds > 0 else f" (TIMEOUT {seconds:g})"
    return ""


def main():
    ctest, build = sys.argv[1:3]
    shown = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True)
    tests = json.loads(shown.stdout)["tests"]
    without = [(t["name"], why) for t in tests if (why := refused(t)) is not None]
    print(f"{len(tests)} tests, {len(without)} without a time limit")
    for name, why in without:
        print(f"  {name}{why}")
    return 0 if tests and not without else 1


if __name__ == "__main__":
    sys.exit(main())
