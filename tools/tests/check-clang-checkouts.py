#!/usr/bin/env python3
"""Two checkouts of the same sources, each with its build folder in it: the clang check of the second
reads nothing again, ccache answers for every file.

  check-clang-checkouts.py CHECK_CLANG FIXTURE_FOLDER
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def stats(env):
    printed = subprocess.run(["ccache", "--print-stats"], env=env, capture_output=True, text=True, check=True)
    values = dict(line.split("\t") for line in printed.stdout.splitlines() if "\t" in line)
    hits = sum(int(values.get(k, 0)) for k in ("direct_cache_hit", "preprocessed_cache_hit"))
    return hits, int(values.get("cache_miss", 0))


def check(script, fixture, root, env):
    shutil.copytree(fixture, root)
    build = os.path.join(root, "build")
    os.makedirs(build)
    entry = {
        "directory": build,
        "command": f"/usr/bin/c++ -I{root}/include -Wall -Wextra -Werror -std=c++20 -o clean.cpp.o -c {root}/clean.cpp",
        "file": f"{root}/clean.cpp",
    }
    with open(os.path.join(build, "compile_commands.json"), "w") as f:
        json.dump([entry], f)
    subprocess.run([sys.executable, script, build, "1"], env=env, check=True, stdout=subprocess.DEVNULL)
    return stats(env)


def main():
    script, fixture = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        env = {k: v for k, v in os.environ.items() if not k.startswith("CCACHE_")}
        env["CCACHE_DIR"] = os.path.join(tmp, "cache")
        first = check(script, fixture, os.path.join(tmp, "one"), env)
        second = check(script, fixture, os.path.join(tmp, "two"), env)
    print(f"first checkout: {first[0]} hit, {first[1]} miss; second: {second[0]} hit, {second[1]} miss")
    return 0 if first == (0, 1) and second == (1, 1) else 1


if __name__ == "__main__":
    sys.exit(main())
