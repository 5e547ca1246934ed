#!/usr/bin/env python3
"""Runs clang-tidy with the repository's .clang-tidy over the product's own sources.

usage: run_clang_tidy.py BUILD_DIR [--jobs N] [FILE ...]

The files are those of the build's compile_commands.json below toolkit/, host/, framework/,
plugin/, tools/ and examples/ (not tests, benchmarks or generated files), or the FILEs given.
Every finding fails the run. A file found clean is remembered under a key made of its
preprocessed text (so every header it includes counts), its flags, .clang-tidy and the
clang-tidy version: unchanged files are not checked again, in this worktree or another.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
PRODUCT = ("toolkit", "host", "framework", "plugin", "tools", "examples")
FINDING = re.compile(r"^(?P<path>[^\s:][^:]*):(?P<line>\d+):(?P<column>\d+): (?P<kind>warning|error): (?P<text>.*)$")


def product_entries(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    chosen = {}
    for entry in entries:
        path = os.path.abspath(os.path.join(entry["directory"], entry["file"]))
        rel = os.path.relpath(path, ROOT)
        if rel.split(os.sep, 1)[0] in PRODUCT and path not in chosen:
            chosen[path] = entry
    return chosen


def arguments(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    return args


def preprocessed_key(entry, path, salt):
    """The key of a file's check, or None when it cannot be made (then the file is checked)."""
    args = arguments(entry)
    command, skip = [args[0], "-E", "-P"], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or os.path.abspath(os.path.join(entry["directory"], a)) == path:
            continue
        command.append(a)
    command.append(path)
    result = subprocess.run(command, cwd=entry["directory"], capture_output=True)
    if result.returncode != 0:
        return None
    digest = hashlib.sha256(salt)
    # The worktree's own folder is left out, so another checkout of the same text shares the key.
    digest.update(result.stdout.replace(ROOT.encode(), b"@ROOT@"))
    digest.update("\0".join(command[3:]).replace(ROOT, "@ROOT@").encode())
    digest.update(os.path.relpath(path, ROOT).encode())
    return digest.hexdigest()


def check(tidy, build, path, entry, cache, salt):
    key = preprocessed_key(entry, path, salt) if cache else None
    if key and os.path.exists(os.path.join(cache, key)):
        return path, True, []
    result = subprocess.run([tidy, "-p", build, "--quiet", path], capture_output=True, text=True)
    findings, current = [], None
    for line in (result.stdout + result.stderr).splitlines():
        m = FINDING.match(line)
        if m:
            current = [line]
            findings.append(current)
        elif current is not None and not re.match(r"^\d+ warnings? (and \d+ errors? )?generated\.$", line):
            current.append(line)
    if result.returncode != 0 and not findings:
        findings.append([f"{path}: clang-tidy ended with code {result.returncode}"] + result.stderr.splitlines()[-5:])
    if not findings and key:
        try:
            os.makedirs(cache, exist_ok=True)
            open(os.path.join(cache, key), "w").close()
        except OSError:
            pass  # not remembered: checked again next time
    return path, False, findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("files", nargs="*")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--no-cache", action="store_true")
    options = parser.parse_intermixed_args()
    build = os.path.abspath(options.build)
    tidy = os.environ.get("CLANG_TIDY", "clang-tidy")
    try:
        version = subprocess.run([tidy, "--version"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        print(f"run_clang_tidy: {tidy} not found (Debian package clang-tidy)", file=sys.stderr)
        return 2
    with open(os.path.join(ROOT, ".clang-tidy"), "rb") as f:
        salt = version.encode() + b"\0" + f.read() + b"\0"
    cache_home = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    cache = None if options.no_cache else os.path.join(cache_home, "wrenlo", "clang-tidy")

    entries = product_entries(build)
    if options.files:
        wanted = {os.path.abspath(f) for f in options.files}
        entries = {p: e for p, e in entries.items() if p in wanted}
    started = time.monotonic()
    reported, remembered, faults = set(), 0, 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        futures = [pool.submit(check, tidy, build, p, e, cache, salt) for p, e in sorted(entries.items())]
        for future in concurrent.futures.as_completed(futures):
            path, cached, findings = future.result()
            remembered += cached
            for finding in findings:
                # A header's finding comes once from every file that includes it.
                head = re.sub(r"^" + re.escape(ROOT) + "/", "", finding[0])
                if head in reported:
                    continue
                reported.add(head)
                faults += 1
                print("\n".join([head] + finding[1:]))
    seconds = time.monotonic() - started
    print(f"clang-tidy: {len(entries)} files ({remembered} unchanged since found clean), "
          f"{faults} finding(s), {seconds:.0f} s", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
