#!/usr/bin/env python3
"""The test cartridge's program under CPU starvation, many runs.

Each run plays the cartridge from the title into the first level, along its
route and through its exit (the outside session's pad script, with a step
every 30 frames so that the log names the frame count that often), starved
in one of three ways:

  one   pinned to one core, beside a busy loop pinned to the same core
  two   pinned to two cores, beside a busy loop on each of them
  busy  free to run anywhere, beside a busy loop on every core
  none  free to run anywhere, without busy loops (to compare a calmer run's game)

A run fails when its frames stand still for more than 2 s while it goes on
reading its controller, when it prints the frame pipeline's stall line, when
it does not reach the level's end, when it ends on its own or reports a
fault, or when the game it played (the watched words, value after value)
differs from the first run's: the program's retraces follow the game, so one
pad script must play the same game at any load.

Run it under a display (tests/support/with_xvfb.sh 1280x1024x24 ...) or let it
start its own Xvfb. Exit status 0 when every run passed.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The game mode, the save screen, the first player in play, its floor
# triangle, hit points and lives, bonus meter (as the outside session watches
# them); mode 14 is the level's results.
WATCH = "800CF830,800BDED0,800CE358,806FDA60,806FE4C4,806FE4C8"
MODE_WORD = "800CF830"
MODE_RESULTS = 14
MARK_FRAMES = 30
STILL_MS = 2000
# After the pad script's last step the player stands in the exit: the
# level's results come within a few seconds of the game's time.
RESULTS_AFTER_ROUTE_S = 120
PAD_LINE = re.compile(r"\[tf\] pad script at (\d+) ms \(read (\d+), frame (\d+)\)")
WATCH_LINE = re.compile(r"\[tf\] watch \d+ ms: ([0-9A-F]{8}) = ([0-9A-F]{8})")
BAD_LINES = ("frame pipeline stalled", "Failed to find function", "Fatal error", "[crash]", "ERROR: AddressSanitizer",
             "runtime error:")


_LIBC = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def die_with_us():
    """In the child before it runs: it is killed when this script ends, also
    when the script itself is killed (a test's timeout). Busy loops and games
    in sessions of their own would otherwise go on for ever."""
    _LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def busy_loop(cores):
    cmd = ["sh", "-c", "while :; do :; done"]
    if cores is not None:
        cmd = ["taskset", "-c", ",".join(map(str, cores))] + cmd
    return subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
                            preexec_fn=die_with_us)


def stop(procs):
    for p in procs:
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    for p in procs:
        p.wait()


class Run:
    def __init__(self, index, form, cores, args, root):
        self.index, self.form, self.cores = index, form, cores
        self.folder = os.path.join(root, "run%03d_%s" % (index, form))
        os.makedirs(os.path.join(self.folder, "data"))
        self.log_path = os.path.join(self.folder, "log.txt")
        with open(os.path.join(self.folder, "pad.txt"), "w") as f:
            f.write(args.pad_script)
        env = dict(os.environ)
        env.update({"SDL_AUDIODRIVER": "dummy", "TF_PAD_SCRIPT_FILE": os.path.join(self.folder, "pad.txt"),
                    "TF_WATCH": WATCH, "TF_WINDOW": "0,0,320,240", "TF_NOACTIVATE": "1",
                    "ASAN_OPTIONS": env.get("ASAN_OPTIONS", "detect_leaks=0")})
        for name in ("MARROWGATE", "MARROWGATE_DATA", "MARROWGATE_MODE"):
            env.pop(name, None)
        cmd = [args.program, "--rom", args.rom, "--data", os.path.join(self.folder, "data"), "--set",
               "resolution=1x", "--set", "msaa=0"]
        if cores is not None:
            cmd = ["taskset", "-c", ",".join(map(str, cores))] + cmd
        self.log = open(self.log_path, "w")
        # The program's own working folder: its debug dumps land there.
        self.proc = subprocess.Popen(cmd, stdout=self.log, stderr=subprocess.STDOUT, env=env, cwd=self.folder,
                                     start_new_session=True, preexec_fn=die_with_us)
        self.started = time.monotonic()
        self.results_at = None
        self.route_done_at = None
        self.route_lines = sum(1 for l in args.pad_script.splitlines() if l.startswith("#"))
        self.verdict = None

    def lines(self):
        with open(self.log_path, errors="replace") as f:
            return f.read().splitlines()

    def watched(self):
        return [m.groups() for m in map(WATCH_LINE.search, self.lines()) if m]

    def poll(self, timeout):
        """Returns True once the run has a verdict."""
        lines = self.lines()
        for l in lines:
            for bad in BAD_LINES:
                if bad in l:
                    return self.end("printed: " + l.strip())
        marks = [tuple(map(int, m.groups())) for m in map(PAD_LINE.search, lines) if m]
        for (t0, r0, n0), (t1, r1, n1) in zip(marks, marks[1:]):
            if n1 == n0 and r1 > r0 and t1 - t0 > STILL_MS:
                return self.end("frames stood still at %d for %d ms while reads %d to %d went on" % (n0, t1 - t0, r0, r1))
        if self.results_at is None and any(w == (MODE_WORD, "%08X" % MODE_RESULTS) for w in self.watched()):
            self.results_at = time.monotonic()
        if self.results_at is not None and time.monotonic() - self.results_at > 2:
            return self.end(None)
        if marks and len(marks) >= self.route_lines and self.route_done_at is None:
            self.route_done_at = time.monotonic()
        if self.results_at is None and self.route_done_at is not None and \
                time.monotonic() - self.route_done_at > RESULTS_AFTER_ROUTE_S:
            return self.end("no level results %d s after the route's last step" % RESULTS_AFTER_ROUTE_S)
        if self.proc.poll() is not None:
            return self.end("ended by itself with status %d before the level's results" % self.proc.returncode)
        if time.monotonic() - self.started > timeout:
            return self.end("no level results after %d s" % timeout)
        return False

    def end(self, failure):
        stop([self.proc])
        self.log.close()
        self.verdict = failure or "passed"
        self.seconds = time.monotonic() - self.started
        return True


def cores_of(form, slot, ncores):
    if form == "one":
        return [slot % ncores]
    if form == "two":
        return [(2 * slot) % ncores, (2 * slot + 1) % ncores]
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    top = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(top, "build", "test"),
                    help="a build folder with the cartridge, its program and testcart-route-script")
    ap.add_argument("--program", help="another program to run (an older build's, say)")
    ap.add_argument("--rom", help="the cartridge that program accepts")
    ap.add_argument("--runs", type=int, default=1, help="runs of each starvation form")
    ap.add_argument("--jobs", type=int, default=os.cpu_count(), help="runs at once")
    ap.add_argument("--starve", default="one,two,busy", help="comma list of one, two, busy, none")
    ap.add_argument("--timeout", type=int, default=3600, help="seconds a run may take to reach the results")
    ap.add_argument("--keep", help="keep every run's folder under this one")
    args = ap.parse_args()

    if not os.environ.get("DISPLAY"):
        xvfb = os.path.join(top, "tests", "support", "with_xvfb.sh")
        os.execv(xvfb, [xvfb, "1280x1024x24", sys.executable] + sys.argv)

    cart = os.path.join(args.build, "tests", "testcart")
    args.program = args.program or os.path.join(cart, "tumbleford-testcart")
    args.rom = args.rom or os.path.join(cart, "testcart.z64")
    script = subprocess.run([os.path.join(cart, "testcart-route-script"), str(MARK_FRAMES)], check=True,
                            capture_output=True, text=True)
    args.pad_script = script.stdout
    root = args.keep or tempfile.mkdtemp(prefix="tf_stress_")
    os.makedirs(root, exist_ok=True)
    ncores = os.cpu_count()
    forms = [f for f in args.starve.split(",") if f]
    for f in forms:
        if f not in ("one", "two", "busy", "none"):
            ap.error("unknown starvation form " + f)

    runs, index = [], 0
    for form in forms:
        queue = list(range(args.runs))
        while queue:
            batch = [queue.pop() for _ in range(min(args.jobs, len(queue)))]
            loops = []
            batch_runs = []
            if form == "busy":
                loops = [busy_loop([c]) for c in range(ncores)]
            for slot, _ in enumerate(batch):
                cores = cores_of(form, slot, ncores)
                if cores is not None:
                    loops += [busy_loop([c]) for c in cores]
                batch_runs.append(Run(index, form, cores, args, root))
                index += 1
            try:
                pending = list(batch_runs)
                while pending:
                    time.sleep(1)
                    pending = [r for r in pending if not r.poll(args.timeout)]
            finally:
                stop([r.proc for r in batch_runs] + loops)
            runs += batch_runs

    reference = runs[0].watched() if runs else []
    failed = 0
    for r in runs:
        verdict = r.verdict
        mine = r.watched()
        n = min(len(mine), len(reference))
        if verdict == "passed" and mine[:n] != reference[:n]:
            verdict = "played another game than run 0 (its watched words differ)"
        if verdict != "passed":
            failed += 1
        print("run %3d %-4s %-8s %6.0f s  %s" % (r.index, r.form, ",".join(map(str, r.cores or [])) or "any",
                                                 r.seconds, verdict))
    print("stress: %d of %d runs failed" % (failed, len(runs)))
    if not args.keep:
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
