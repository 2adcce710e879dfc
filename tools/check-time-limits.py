#!/usr/bin/env python3
"""Fails when a test of a build has no time limit of its own, naming each such test.

CTest gives a test without one 10,000,000 s, so a hang there would hold the run until CI's own limit.
The GoogleTest cases are listed from the built programs, as CTest finds them when it runs; a program
that is not built shows as one test without a limit.

  check-time-limits.py CTEST BUILD
"""
import json
import subprocess
import sys


def main():
    ctest, build = sys.argv[1:3]
    shown = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True)
    tests = json.loads(shown.stdout)["tests"]
    without = [t["name"] for t in tests if not any(p["name"] == "TIMEOUT" for p in t.get("properties", []))]
    print(f"{len(tests)} tests, {len(without)} without a time limit")
    for name in without:
        print(f"  {name}")
    return 0 if tests and not without else 1


if __name__ == "__main__":
    sys.exit(main())
