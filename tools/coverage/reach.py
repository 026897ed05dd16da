#!/usr/bin/env python3
"""The reach report: which registered guest routines the whole game runs.

Builds the coverage build's cartridge tests (cmake --preset coverage, -j4), clears its
counters, runs the test cartridge's tests and scripted sessions (CTest labels
testcart and testcart_long) and prints, per game folder, the registered
routines that ran against those registered. The routines that never ran go to
a file, one line each with the file and line of their registration.

A routine counts as run when its body ran at least once. Its body is the
host function its registration line wraps: for a typed routine the typed
function inside guest::abi::entry<&fn>, for a hook or a wrapper the function
itself. tf-routines --offsets gives the offset of each registered function in
its program, nm names the symbol there (c++filt reads the typed function's
qualified name out of the entry's), and that function's entry count, summed
over the gcov counters of every object of the build, must be above zero. The
entry around a typed body does not count, since neighbours call the body
directly. The build is not optimised, so no body is inlined into its callers
before it is counted. Where several addresses share one body (the same code
at more than one place), the coverage build's lookup holds a forwarding entry
of each address's own, and the address counts as run when that entry ran
(that is, when the game called the address through the lookup). The
console-OS stubs, one empty body for the routines the runtime stands in for,
are counted aside.

  tools/coverage/reach.py                 build, run the cartridge's tests, report
  tools/coverage/reach.py --no-run        report on the counters as they are
  tools/coverage/reach.py --tests REGEX   run only the cartridge's tests matching REGEX
"""

import argparse
import collections
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

LABELS = "^testcart(_long)?$"


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def registered(build):
    """Routine rows from tf-routines --offsets: (address, name, kind, file, line,
    offset of the registered function, offset of the function the lookup holds)."""
    out = run([os.path.join(build, "tools", "tf-routines"), "--offsets"], capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        addr, name, kind, where, fn, entry = line.split()
        file, _, lineno = where.rpartition(":")
        rows.append((addr, name, kind, file, int(lineno), int(fn, 16), int(entry, 16)))
    return rows


def symbols_at(program):
    """Offset -> mangled names of the functions there (aliases share one)."""
    out = run(["nm", "--defined-only", program], capture_output=True, text=True).stdout
    at = collections.defaultdict(list)
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "tTwWiI":
            at[int(parts[0], 16)].append(parts[2])
    return at


def demangle(names):
    names = list(names)
    out = run(["c++filt"], input="\n".join(names) + "\n", capture_output=True, text=True).stdout.splitlines()
    return dict(zip(names, out))


def closing(text, start, open_, close):
    """Index of the bracket that closes the one at start."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == open_:
            depth += 1
        elif text[i] == close:
            depth -= 1
            if depth == 0:
                return i
    return -1


def function_name(demangled):
    """A demangled function's qualified name: no result type, no parameter list."""
    end = demangled.rfind(")")
    depth = 0
    for i in range(end, -1, -1):
        if demangled[i] == ")":
            depth += 1
        elif demangled[i] == "(":
            depth -= 1
            if depth == 0:
                demangled = demangled[:i]
                break
    depth = 0
    cut = 0
    for i, c in enumerate(demangled):
        if c in "<(":
            depth += 1
        elif c in ">)":
            depth -= 1
        elif c == " " and depth == 0:
            cut = i + 1
    return demangled[cut:]


ENTRY = "guest::abi::entry<&"


def body_key(mangled, plain):
    """The key of the body a registered function stands for: ("name", qualified
    name) for the typed function an entry wraps, ("symbol", mangled name) for a
    hook or wrapper, which is its own body."""
    at = plain.find(ENTRY)
    if at >= 0:
        start = at + len(ENTRY) - 2
        end = closing(plain, start, "<", ">")
        name = plain[start + 2 : end].strip()
        # A function template's instance comes as a cast: "(R f<N>(P...))".
        if name.startswith("(") and name.endswith(")"):
            name = function_name(name[1:-1])
        return ("name", name)
    return ("symbol", mangled)


def gcov_batch(paths):
    """Entry counts of the functions in some objects' counters: mangled name -> count."""
    # gcov finds each object's notes (.gcno) beside its counters (.gcda); it
    # writes nothing but standard output with --stdout.
    p = subprocess.run(["gcov", "--json-format", "--stdout"] + paths, capture_output=True, text=True)
    counts = {}
    for doc in p.stdout.splitlines():
        doc = doc.strip()
        if not doc.startswith("{"):
            continue
        for f in json.loads(doc).get("files", []):
            for fn in f.get("functions", []):
                for key in (("symbol", fn["name"]), ("name", function_name(fn["demangled_name"]))):
                    counts[key] = counts.get(key, 0) + fn["execution_count"]
    return counts


def entry_counts(build, jobs):
    data = []
    for root, _, files in os.walk(build):
        data += [os.path.join(root, f) for f in files if f.endswith(".gcda")]
    batches = [data[i : i + 40] for i in range(0, len(data), 40)]
    total = collections.Counter()
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for counts in pool.map(gcov_batch, batches):
            total.update(counts)
    return total, len(data)


def folder_of(file):
    parts = file.split("/")
    if parts[0] == "game" and len(parts) > 2:
        return parts[1]
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def percent(run_count, count):
    return 100.0 * run_count / count if count else 100.0


# The console-OS stubs: one empty body for the routines the runtime stands in
# for, reached only through the function table.
STUBS = "game/math/stubs.cpp"


def body_keys(rows, at):
    """Per routine the keys of the function whose run is its run, and whether it
    is set aside. A function that several addresses share is told apart by the
    forwarding entry the lookup holds for each address (the coverage build's);
    without one the routines are set aside, and so are the console-OS stubs."""
    wanted = {m for r in rows for o in (r[5], r[6]) for m in at.get(o, [])}
    plain = demangle(wanted)

    def keys_at(offset):
        return sorted({body_key(m, plain[m]) for m in at.get(offset, [])}) if offset else []

    bodies = [keys_at(r[5]) for r in rows]
    sharing = collections.Counter(tuple(k) for k in bodies if k)
    out = []
    for r, body in zip(rows, bodies):
        shared = bool(body) and sharing[tuple(body)] > 1
        if not shared:
            out.append((body, None))
        elif r[3] == STUBS:
            out.append((keys_at(r[6]) if r[6] != r[5] else body, "console-OS stubs"))
        elif r[6] != r[5]:
            out.append((keys_at(r[6]), None))
        else:
            out.append((body, "one body for several addresses"))
    return out


def report(rows, keys, counts, unreached_path, out):
    per = collections.OrderedDict()
    missing = []
    unreached = []
    for (addr, name, kind, file, line, _, _), (body, aside) in zip(rows, keys):
        folder = folder_of(file)
        entry = per.setdefault(folder, {"run": 0, "count": 0, "aside": collections.Counter(),
                                        "aside_run": collections.Counter()})
        if not body:
            missing.append(f"{addr} {name} {file}:{line}")
        ran = any(counts.get(k, 0) > 0 for k in body)
        if aside:
            entry["aside"][aside] += 1
            entry["aside_run"][aside] += ran
            continue
        entry["count"] += 1
        if ran:
            entry["run"] += 1
        else:
            unreached.append((folder, file, line, addr, name))
    order = sorted(per, key=lambda f: (f.startswith("src/"), f))
    print("reach: the registered guest routines whose body ran in the cartridge's tests and sessions", file=out)
    print("(the body is the function a registration wraps; it ran when its gcov entry count is above zero;", file=out)
    print(" a body that several addresses share ran for an address when the address's own forwarding", file=out)
    print(" entry did; the console-OS stubs, which the runtime stands in for, are counted aside)", file=out)
    print(f"{'folder':<12} {'run':>5} {'registered':>10} {'%':>6}  aside", file=out)
    total_run = total = 0
    for f in order:
        e = per[f]
        total_run += e["run"]
        total += e["count"]
        aside = "; ".join(f"{n} {what} ({e['aside_run'][what]} run)" for what, n in sorted(e["aside"].items()))
        print(f"{f:<12} {e['run']:>5} {e['count']:>10} {percent(e['run'], e['count']):>6.1f}  {aside}", file=out)
    aside_total = collections.Counter()
    for e in per.values():
        aside_total.update(e["aside"])
    if missing:
        print(f"warning: {len(missing)} routines have no body symbol (counted as not run):", file=out)
        for m in missing[:20]:
            print("  " + m, file=out)
    with open(unreached_path, "w") as u:
        for folder, file, line, addr, name in sorted(unreached):
            u.write(f"{addr} {name} {file}:{line}\n")
    print(f"never run: {len(unreached)} routines, listed in {unreached_path}", file=out)
    for what, n in sorted(aside_total.items()):
        print(f"aside: {n} {what}", file=out)
    print(f"reach: {total_run} of {total} registered routines ({percent(total_run, total):.1f} %)", file=out)


DOC_LINE = re.compile(r"^- `(0x[0-9A-F]{8})` (\S+) \(([^)]*)\): (.*)$")
NO_REASON = "not known yet"


def write_document(path, unreached_path):
    """The named list of the routines never run: one line each with why. The
    reasons already written in the file are kept by address; routines now run
    lose their line; new ones get a line that asks for its reason."""
    reasons = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                m = DOC_LINE.match(line.rstrip("\n"))
                if m:
                    reasons[m.group(1)] = m.group(4)
    groups = collections.OrderedDict()
    with open(unreached_path) as f:
        for line in f:
            addr, name, where = line.split()
            groups.setdefault(folder_of(where.rpartition(":")[0]), []).append((addr, name, where))
    with open(path, "w") as out:
        out.write(DOC_HEAD)
        for folder in sorted(groups, key=lambda f: (f.startswith("src/"), f)):
            out.write(f"\n## {folder} ({len(groups[folder])})\n\n")
            for addr, name, where in groups[folder]:
                out.write(f"- `{addr}` {name} ({where}): {reasons.get(addr, NO_REASON)}\n")
    missing = sum(1 for g in groups.values() for a, _, _ in g if a not in reasons)
    print(f"reach: {path} names {sum(len(g) for g in groups.values())} routines, {missing} of them without a reason yet")


DOC_HEAD = """# Registered routines the whole-game run does not reach

The registered guest routines whose body never runs in the test cartridge's
tests and sessions (labels `testcart` and `testcart_long`), with why: one
line each, by game folder, as `tools/coverage/reach.py` finds them. After a
run, `tools/coverage/reach.py --no-run --document tests/testcart/UNREACHED.md`
renews the list: the reasons written here are kept by address, a routine that
now runs loses its line, and a new one comes with "not known yet" until its
reason is written. The console-OS stubs, which the runtime stands in for, are
counted aside and not listed.
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(source, "build", "coverage"))
    ap.add_argument("--no-run", action="store_true", help="report on the counters as they are")
    ap.add_argument("--tests", help="run only the cartridge's tests whose name matches this")
    ap.add_argument("--unreached", help="file for the routines never run (default: BUILD/reach_unreached.txt)")
    ap.add_argument("--document", help="renew this named list of the routines never run, keeping its reasons")
    ap.add_argument("-j", "--jobs", type=int, default=4)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    unreached = args.unreached or os.path.join(build, "reach_unreached.txt")

    failed = False
    if not args.no_run:
        os.chdir(source)
        if not os.path.isfile(os.path.join(build, "build.ninja")):
            run(["cmake", "--preset", "coverage"])
        # The cartridge's tests and the registry's index only: the routine
        # tests are not counted, so they need not be built.
        targets = ["--target", "tests_testcart", "tf-routines"]
        run(["nice", "cmake", "--build", "--preset", "coverage"] + targets + ["--", f"-j{args.jobs}"])
        for root, _, files in os.walk(build):
            for f in files:
                if f.endswith(".gcda"):
                    os.remove(os.path.join(root, f))
        ctest = ["nice", "ctest", "--preset", "coverage", f"-j{args.jobs}", "-L", LABELS]
        if args.tests:
            ctest += ["-R", args.tests]
        failed = subprocess.run(ctest).returncode != 0

    rows = registered(build)
    keys = body_keys(rows, symbols_at(os.path.join(build, "tools", "tf-routines")))
    counts, objects = entry_counts(build, args.jobs)
    if objects == 0:
        sys.exit("reach: no coverage counters in " + build + " (run without --no-run first)")
    report(rows, keys, counts, unreached, sys.stdout)
    if args.document:
        write_document(args.document, unreached)
    if failed:
        print("reach: some of the cartridge's tests failed; the counts are of the runs as they went", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
