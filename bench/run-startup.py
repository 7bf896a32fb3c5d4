#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up benchmark runner.

Times each program's first frame on a private Xvfb with `firstframe`, interleaving the programs
(A B, B A, A B, ...) for a number of rounds, and prints markdown tables: per program the median
time to first frame and median peak RSS, and for each reference program the per-round ratios to it
(median and interquartile range). With --instructions it instead counts, under callgrind on the
offscreen platform, the instructions each program executes up to its first frame.

Programs are given as name=path. Without any, the programs of the bench build are used.
See bench/README.md.
"""

import argparse
import csv
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
DEFAULT_BUILD = REPO / "build" / "bench"
# Every widget frame goes through this exported function on every platform; callgrind dumps the
# counts gathered so far when it is first entered.
FLUSH_FUNCTION = "QBackingStore::flush*"


def parse_args():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("programs", nargs="*", metavar="NAME=PATH",
                        help="programs to compare (default: the bench build's programs)")
    parser.add_argument("--build-dir", type=Path, default=DEFAULT_BUILD,
                        help="build tree to take the default programs and firstframe from "
                             "(default: build/bench)")
    parser.add_argument("--reference", metavar="NAME", action="append",
                        help="program the others are divided by; may be given more than once "
                             "(default: plain_qt and uic_twin, those given, else the first "
                             "program)")
    parser.add_argument("--rounds", type=int, default=50, help="measured rounds (default 50)")
    parser.add_argument("--warmup", type=int, default=1,
                        help="rounds run first and not counted (default 1)")
    parser.add_argument("--quick", action="store_true",
                        help="smoke test: 2 rounds, no warm-up (1 run with --instructions)")
    parser.add_argument("--instructions", action="store_true",
                        help="count instructions to the first frame under callgrind instead of "
                             "timing on Xvfb")
    parser.add_argument("--instruction-runs", type=int, default=5,
                        help="callgrind runs per program with --instructions (default 5)")
    parser.add_argument("--firstframe", type=Path, help="the firstframe tool (default: found in "
                                                       "the build tree)")
    parser.add_argument("--title", default="Form1",
                        help="title of the window to wait for (default Form1)")
    parser.add_argument("--timeout-ms", type=int, default=10000,
                        help="time allowed to a first frame (default 10000; 300000 under "
                             "callgrind)")
    parser.add_argument("--settle-ms", type=int, default=0,
                        help="also read the peak RSS this long after the first frame")
    parser.add_argument("--display",
                        help="use this X display instead of starting a private Xvfb")
    parser.add_argument("--raw", type=Path, help="also write every run to this CSV file")
    args = parser.parse_args()
    if args.quick:
        args.rounds, args.warmup, args.instruction_runs = 2, 0, 1
    if args.rounds < 1 or args.warmup < 0 or args.instruction_runs < 1:
        parser.error("--rounds and --instruction-runs must be at least 1, --warmup at least 0")
    return args


def resolve_programs(args):
    if args.programs:
        programs = {}
        for item in args.programs:
            name, sep, path = item.partition("=")
            if not sep or not name or not path:
                sys.exit(f"run-startup: expected NAME=PATH, got {item!r}")
            if name in programs:
                sys.exit(f"run-startup: {name} given twice")
            programs[name] = Path(path)
    else:
        candidates = {
            "empty_window": args.build_dir / "bench" / "bench_empty_window",
            "one_caption": args.build_dir / "bench" / "bench_one_caption",
            "plain_qt": args.build_dir / "bench" / "bench_plain_qt",
            "uic_twin": args.build_dir / "bench" / "bench_uic_twin",
            "brisquel": args.build_dir / "brisquel",
        }
        programs = {name: path for name, path in candidates.items() if path.exists()}
        if not programs:
            sys.exit(f"run-startup: no programs in {args.build_dir}; build the bench preset "
                     "first or give NAME=PATH")
    for name, path in programs.items():
        if not os.access(path, os.X_OK):
            sys.exit(f"run-startup: {name}: {path} is not an executable")
    references = args.reference or ([name for name in ("plain_qt", "uic_twin")
                                     if name in programs] or [next(iter(programs))])
    for reference in references:
        if reference not in programs:
            sys.exit(f"run-startup: the reference {reference} is not among the programs")
    return programs, list(dict.fromkeys(references))


def find_firstframe(args, programs):
    candidates = [args.firstframe] if args.firstframe else [
        args.build_dir / "bench" / "firstframe",
        *(path.parent / "firstframe" for path in programs.values()),
    ]
    for candidate in candidates:
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    sys.exit("run-startup: firstframe not found; build the bench preset or give --firstframe")


class Xvfb:
    """A private X server on a free display, stopped (by its PID) on exit."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.process = None
        self.display = None

    def __enter__(self):
        executable = shutil.which("Xvfb")
        if not executable:
            sys.exit("run-startup: Xvfb not found (Debian package xvfb)")
        read_end, write_end = os.pipe()
        self.log = open(self.workdir / "xvfb.log", "wb")
        self.process = subprocess.Popen(
            [executable, "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=subprocess.STDOUT)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        with os.fdopen(read_end, "rb", buffering=0) as reader:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([reader], [], [], left)[0]:
                    break
                chunk = reader.read(16)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            self.__exit__(None, None, None)
            sys.exit("run-startup: Xvfb did not start:\n"
                     + (self.workdir / "xvfb.log").read_text(errors="replace"))
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        return False


def quartiles(values):
    if len(values) == 1:
        return values[0], values[0], values[0]
    q1, q2, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return q1, q2, q3


def program_env(workdir, platform):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = platform
    runtime = workdir / "runtime"
    runtime.mkdir(mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = str(runtime)
    return env


def time_one(args, firstframe, display, env, path):
    command = [str(firstframe), "--display", display, "--title", args.title,
               "--timeout-ms", str(args.timeout_ms), "--settle-ms", str(args.settle_ms),
               "--", str(path)]
    run = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                         text=True, errors="replace")
    lines = run.stdout.strip().splitlines()
    fields = dict(item.split("=", 1) for item in lines[-1].split() if "=" in item) if lines \
        else {"error": f"firstframe-status-{run.returncode}"}
    fields["ok"] = run.returncode == 0
    if not fields["ok"]:
        fields["stderr"] = run.stderr[-2000:]
    return fields


def round_orders(names, count):
    """A B C, C B A, A B C, ...: each program as often early as late."""
    return [list(names) if r % 2 == 0 else list(reversed(names)) for r in range(count)]


def fmt(value, digits=1):
    if value is None:
        return "–"
    return f"{value:,.{digits}f}".replace(",", " ")


def fmt_range(low, high, digits=1):
    return f"{fmt(low, digits)}–{fmt(high, digits)}"


def run_timing(args, programs, references, workdir):
    firstframe = find_firstframe(args, programs)
    env = program_env(workdir, "xcb")
    names = list(programs)
    results = {name: [] for name in names}  # per measured round: fields
    raw = []
    failures = []

    def measure(display):
        total = args.warmup + args.rounds
        for index, order in enumerate(round_orders(names, total)):
            measured = index >= args.warmup
            for position, name in enumerate(order):
                fields = time_one(args, firstframe, display, env, programs[name])
                raw.append({"round": index - args.warmup, "position": position, "program": name,
                            **{k: v for k, v in fields.items() if k != "stderr"}})
                if not fields["ok"]:
                    failures.append((name, index, fields))
                if measured:
                    results[name].append(fields)

    if args.display:
        measure(args.display)
        server = f"display {args.display}"
    else:
        with Xvfb(workdir) as xvfb:
            measure(xvfb.display)
        server = "a private Xvfb (1280x1024x24)"

    if args.raw:
        keys = sorted({key for row in raw for key in row})
        with open(args.raw, "w", newline="") as out:
            writer = csv.DictWriter(out, fieldnames=keys)
            writer.writeheader()
            writer.writerows(raw)

    def value(fields, key):
        if not fields["ok"] or fields.get(key, "NA") == "NA":
            return None
        return float(fields[key])

    settled = args.settle_ms > 0
    named = ", ".join(f"`{reference}`" for reference in references)
    print(f"Start-up to first frame on {server}, {args.rounds} rounds after {args.warmup} "
          f"warm-up, programs interleaved; ratios are per round, to {named}.")
    print()
    header = ["program", "runs", "first frame ms (median)", "IQR ms", "peak RSS KiB (median)",
              "IQR KiB"]
    if settled:
        header.append(f"peak RSS KiB after {args.settle_ms} ms (median)")
    print_header(header)
    for name in names:
        frames = [v for v in (value(f, "first_frame_ms") for f in results[name]) if v is not None]
        rss = [v for v in (value(f, "peak_rss_kib") for f in results[name]) if v is not None]
        settled_rss = [v for v in (value(f, "peak_rss_settled_kib") for f in results[name])
                       if v is not None]
        row = [name, str(len(frames))]
        for values, digits in ((frames, 1), (rss, 0)):
            if values:
                q1, median, q3 = quartiles(values)
                row += [fmt(median, digits), fmt_range(q1, q3, digits)]
            else:
                row += ["–", "–"]
        if settled:
            row.append(fmt(statistics.median(settled_rss), 0) if settled_rss else "–")
        print("| " + " | ".join(row) + " |")

    for reference in references:
        print()
        print_header(["program", f"first frame / {reference} (median)", "IQR",
                      f"peak RSS / {reference} (median)", "IQR"])
        for name in names:
            if name == reference:
                continue
            row = [name]
            for key in ("first_frame_ms", "peak_rss_kib"):
                ratios = []
                for mine, theirs in zip(results[name], results[reference]):
                    a, b = value(mine, key), value(theirs, key)
                    if a is not None and b:
                        ratios.append(a / b)
                if ratios:
                    q1, median, q3 = quartiles(ratios)
                    row += [fmt(median, 3), fmt_range(q1, q3, 3)]
                else:
                    row += ["–", "–"]
            print("| " + " | ".join(row) + " |")
    report_failures(failures)
    return 1 if failures else 0


def print_header(header):
    print("| " + " | ".join(header) + " |")
    print("|:--" + "|--:" * (len(header) - 1) + "|")


def report_failures(failures):
    if not failures:
        return
    print()
    print(f"{len(failures)} run(s) failed; see stderr.")
    for name, index, fields in failures:
        summary = " ".join(f"{k}={v}" for k, v in fields.items() if k not in ("ok", "stderr"))
        print(f"run-startup: {name}, round {index}: {summary}", file=sys.stderr)
        if fields.get("stderr"):
            print(fields["stderr"], file=sys.stderr)


def count_instructions(path, env, timeout_s):
    """Instructions the program executes from its start up to its first frame.

    The program runs under callgrind on the offscreen platform; callgrind dumps its counts when
    the program first enters QBackingStore::flush, that is once the first frame is painted and
    about to be shown. Its log (on a pipe) says when that dump is complete; the program, which
    would otherwise run on, is then killed by its PID."""
    with tempfile.TemporaryDirectory(prefix="callgrind-") as scratch:
        read_end, write_end = os.pipe()
        # No gdbserver: the program is killed, which would leave its FIFOs in the temporary folder.
        command = ["valgrind", "--tool=callgrind", "--vgdb=no", "-v", f"--log-fd={write_end}",
                   f"--dump-before={FLUSH_FUNCTION}",
                   f"--callgrind-out-file={scratch}/callgrind.out", str(path)]
        process = subprocess.Popen(command, env=env, pass_fds=(write_end,),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        os.close(write_end)
        dump, done, log, pending = None, False, [], b""
        deadline = time.monotonic() + timeout_s
        try:
            while not done:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    break
                chunk = os.read(read_end, 65536)
                if not chunk:
                    break
                *lines, pending = (pending + chunk).split(b"\n")
                for line in (raw.decode(errors="replace") for raw in lines):
                    log.append(line)
                    match = re.search(r"Dump to (\S+)", line)
                    if match:
                        dump = match.group(1)
                    done = done or (dump is not None and "Dumping done." in line)
        finally:
            os.close(read_end)
        if process.poll() is None:
            process.kill()
        process.wait()
        if not done:
            return None, "no first frame: " + " / ".join(log[-5:]).strip()
        with open(dump) as counts:
            for line in counts:
                if line.startswith("totals:"):
                    return int(line.split()[1]), None
        return None, f"no totals in {dump}"


def run_instructions(args, programs, references, workdir):
    if not shutil.which("valgrind"):
        sys.exit("run-startup: valgrind not found (Debian package valgrind)")
    env = program_env(workdir, "offscreen")
    env.pop("DISPLAY", None)
    timeout_s = max(args.timeout_ms, 300000) / 1000
    names = list(programs)
    counts = {name: [] for name in names}
    failures = []
    for index, order in enumerate(round_orders(names, args.instruction_runs)):
        for name in order:
            total, error = count_instructions(programs[name], env, timeout_s)
            if total is None:
                failures.append((name, index, {"error": error}))
            else:
                counts[name].append(total)
    named = ", ".join(f"`{reference}`" for reference in references)
    print(f"Instructions executed up to the first frame (callgrind, offscreen platform, up to "
          f"the first {FLUSH_FUNCTION.rstrip('*')}), {args.instruction_runs} run(s) each; "
          f"ratios of medians, to {named}.")
    print()
    print_header(["program", "runs", "instructions (median)", "spread (max−min)/median"]
                 + [f"instructions / {reference}" for reference in references])
    medians = {name: statistics.median(values) for name, values in counts.items() if values}
    for name in names:
        values = counts[name]
        row = [name, str(len(values))]
        if values:
            spread = (max(values) - min(values)) / medians[name]
            row += [fmt(medians[name], 0), f"{spread * 100:.2f} %"]
        else:
            row += ["–", "–"]
        for reference in references:
            if name == reference:
                row.append("1")
            elif name in medians and reference in medians:
                row.append(fmt(medians[name] / medians[reference], 4))
            else:
                row.append("–")
        print("| " + " | ".join(row) + " |")
    report_failures(failures)
    return 1 if failures else 0


def main():
    args = parse_args()
    programs, references = resolve_programs(args)
    with tempfile.TemporaryDirectory(prefix="brisquel-bench-") as scratch:
        workdir = Path(scratch)
        if args.instructions:
            return run_instructions(args, programs, references, workdir)
        return run_timing(args, programs, references, workdir)


if __name__ == "__main__":
    sys.exit(main())
