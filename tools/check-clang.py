#!/usr/bin/env python3
"""Fails when clang reports a warning or an error for a file of a build, naming the file and line.

GCC builds the project; clang builds only the fuzzers, and it warns where GCC does not (a constant
that a source file defines and nothing uses, for one), which the project's -Werror makes an error
there. So every entry of BUILD's compile database is read once more by clang, with the same flags and
without code generation (-fsyntax-only). The checks are a Ninja build of their own in
BUILD/clang-check/: a file is read again only when it, a header it includes or its flags changed.
They go through ccache when that is installed, with the folder that holds the sources and the build
as ccache's base directory, so that another checkout of the same sources, its build folder at the
same place in it, reads none again.

  check-clang.py BUILD [JOBS]
"""
import json
import os
import shlex
import shutil
import subprocess
import sys

# Arguments of the build's own command that the check leaves out, with how many values follow each.
DROPPED = {"-c": 0, "-o": 1, "-MD": 0, "-MMD": 0, "-MF": 1, "-MT": 1, "-MQ": 1}


def ninja_path(path):
    return path.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


def edge(entry, compilers):
    """The Ninja build statement that checks one database entry."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    source = os.path.join(entry["directory"], entry["file"])
    flags, output, i = [], None, 1
    while i < len(args):
        arg = args[i]
        if arg in DROPPED:
            if arg == "-o":
                output = args[i + 1]
            i += 1 + DROPPED[arg]
            continue
        if os.path.join(entry["directory"], arg) != source:
            flags.append(arg)
        i += 1
    # The object's name is unique in the build; a source can be in several targets.
    stamp = (output or os.path.relpath(source, "/")) + ".checked"
    compiler = compilers["c" if source.endswith(".c") else "c++"]
    return (f"build {ninja_path(stamp)}: check {ninja_path(source)}\n"
            f"  compiler = {compiler}\n"
            f"  flags = {shlex.join(flags).replace('$', '$$')}\n")


def ccache_environment(entries):
    """ccache hashes absolute paths as they are: below its base directory it makes them relative."""
    env = dict(os.environ)
    paths = [os.path.normpath(os.path.join(e["directory"], p)) for e in entries for p in (".", e["file"])]
    root = os.path.commonpath(paths)
    if root != os.path.sep:
        env["CCACHE_BASEDIR"] = root
    return env


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    jobs = sys.argv[2] if len(sys.argv) == 3 else str(os.cpu_count())
    cxx, cc = shutil.which("clang++"), shutil.which("clang")
    if cxx is None or cc is None:
        print("clang is not installed (tools/install-deps.sh installs it)", file=sys.stderr)
        return 1
    database = os.path.join(build, "compile_commands.json")
    try:
        with open(database) as f:
            entries = json.load(f)
    except FileNotFoundError:
        print(f"{database} is missing: configure the build first", file=sys.stderr)
        return 1
    except (OSError, ValueError) as error:
        print(f"{database} cannot be read: {error}", file=sys.stderr)
        return 1
    if not isinstance(entries, list) or not entries:
        print(f"{database} names no file: there is nothing to read", file=sys.stderr)
        return 1
    launcher = shutil.which("ccache") or ""
    out = os.path.join(build, "clang-check")
    os.makedirs(out, exist_ok=True)
    text = ("# Made by tools/check-clang.py from the compile database; a stamp per entry that clang read clean.\n"
            "rule check\n"
            f"  command = {launcher} $compiler $flags -fsyntax-only -MD -MT $out -MF $out.d $in && touch $out\n"
            "  depfile = $out.d\n"
            "  deps = gcc\n"
            "  description = clang $in\n")
    text += "".join(edge(e, {"c++": cxx, "c": cc}) for e in entries)
    with open(os.path.join(out, "build.ninja"), "w") as f:
        f.write(text)
    result = subprocess.run(["ninja", "-C", out, "-k", "0", "-j", jobs], env=ccache_environment(entries))
    if result.returncode != 0:
        print(f"clang reports the findings above (names relative to {out}); the fuzz build stops on them",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
