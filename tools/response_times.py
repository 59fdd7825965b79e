#!/usr/bin/env python3
"""Prints how quickly the engine answers where a game's clock is at stake:
a large Hash, more threads than cores, isready and stop during a search,
and whole games under those settings. Figures, not a test: it passes or
fails nothing, and prints each figure beside the target it is meant to meet.

    tools/response_times.py KORVALE [--cpus 0,1] [PART...]

Parts (all but games when none is named):
  hash         a fresh engine: setoption name Hash value 1024, then isready
  first-moves  a fresh engine at Hash 4096: isready, then go movetime 100 on
               each of the sixteen benchmark positions
  isready      isready during go infinite, at several thread counts, and
               during the first search after Hash 1024
  movetime     30 searches of go movetime 10 at several thread counts
  stop         stop during go infinite at several thread counts
  games        20 games at 1 s with Hash 1024 on both sides, and 20 at
               1 s + 10 ms with Threads 16 (the runner in tools/match, which
               needs its npm packages: a first `make games` installs them)

--cpus pins the engines (not this script) to those processors: the
targets for thread counts above the processor count are meant for two
(--cpus 0,1). Times run from the moment the command is written to the
moment its answer is read.
"""
import os
import queue
import re
import statistics
import subprocess
import sys
import threading
import time

from bench_positions import BENCH_POSITIONS

THREAD_COUNTS = [1, 16, 64, 256]
# an answer that never comes is reported as this, rather than waited for
GIVE_UP_S = 30


class Engine:
    """An engine process whose output lines are stamped as they arrive."""

    def __init__(self, path, cpus):
        pin = (lambda: os.sched_setaffinity(0, cpus)) if cpus else None
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                  bufsize=1, preexec_fn=pin)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.send("uci")
        self.until("uciok")

    def _read(self):
        for line in self.p.stdout:
            self.lines.put((time.perf_counter(), line.strip()))
        self.lines.put((time.perf_counter(), None))

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        return time.perf_counter()

    def until(self, prefix):
        """The arrival time of the first line starting with prefix; None when
        the engine ends or nothing comes for GIVE_UP_S."""
        deadline = time.perf_counter() + GIVE_UP_S
        while True:
            try:
                at, line = self.lines.get(timeout=max(0.0, deadline - time.perf_counter()))
            except queue.Empty:
                return None
            if line is None:
                return None
            if line.startswith(prefix):
                return at

    def ms_until(self, command, prefix):
        """Milliseconds from writing command to the line starting with prefix."""
        sent = self.send(command)
        at = self.until(prefix)
        return None if at is None else (at - sent) * 1000

    def ready(self):
        return self.ms_until("isready", "readyok")

    def quit(self):
        try:
            self.send("quit")
            self.p.wait(timeout=GIVE_UP_S)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            self.p.kill()


def figures(times, target_ms=None):
    """Median and worst of times (milliseconds; None for no answer)."""
    missing = sum(t is None for t in times)
    got = [t for t in times if t is not None]
    if not got:
        return "no answer"
    text = f"median {statistics.median(got):.1f} ms, worst {max(got):.1f} ms over {len(times)}"
    if target_ms is not None:
        over = sum(t > target_ms for t in got) + missing
        text += f", {over} above {target_ms} ms"
    if missing:
        text += f" ({missing} without an answer within {GIVE_UP_S} s)"
    return text


def part_hash(path, cpus):
    times = []
    for _ in range(3):
        e = Engine(path, cpus)
        e.ready()
        times.append(e.ms_until("setoption name Hash value 1024\nisready", "readyok"))
        e.quit()
    print(f"hash: setoption name Hash value 1024, then isready: {figures(times, 1000)}")


def part_first_moves(path, cpus):
    e = Engine(path, cpus)
    ready = e.ms_until("setoption name Hash value 4096\nisready", "readyok")
    times = []
    for fen in BENCH_POSITIONS:
        e.send("position fen " + fen)
        times.append(e.ms_until("go movetime 100", "bestmove"))
    e.quit()
    print(f"first-moves: Hash 4096, isready after {ready:.0f} ms; go movetime 100, bestmove after "
          f"{figures(times, 110)}")
    print("  each: " + " ".join(f"{t:.0f}" if t is not None else "-" for t in times))


# Sends isready (or stop) a few times during go infinite at each thread
# count; between tries the search runs on for a while.
def during_search(e, command, answer, tries):
    times = []
    for i in range(tries):
        e.send("position fen " + BENCH_POSITIONS[i % len(BENCH_POSITIONS)])
        e.send("go infinite")
        e.until("info score")
        time.sleep(0.05)
        if command == "isready":
            for _ in range(3):
                times.append(e.ready())
                time.sleep(0.02)
            e.send("stop")
            e.until("bestmove")
        else:
            times.append(e.ms_until(command, answer))
        e.ready()
    return times


def at_thread_counts(path, cpus, what, run):
    for threads in THREAD_COUNTS:
        e = Engine(path, cpus)
        e.ms_until(f"setoption name Threads value {threads}\nisready", "readyok")
        print(f"{what}, Threads {threads}: {run(e, threads)}")
        e.quit()


def part_isready(path, cpus):
    e = Engine(path, cpus)
    e.ms_until("setoption name Hash value 1024\nisready", "readyok")
    e.send("position startpos")
    e.send("go infinite")
    e.until("info score")
    times = []
    for _ in range(5):
        times.append(e.ready())
        time.sleep(0.02)
    e.send("stop")
    e.until("bestmove")
    e.quit()
    print(f"isready: during the first search at Hash 1024: {figures(times, 10)}")
    at_thread_counts(path, cpus, "isready: during go infinite",
                     lambda e, _: figures(during_search(e, "isready", "readyok", 4), 10))


def part_movetime(path, cpus):
    targets = {64: 25, 256: 80}

    def run(e, threads):
        times = []
        for i in range(30):
            e.send("position fen " + BENCH_POSITIONS[i % len(BENCH_POSITIONS)])
            times.append(e.ms_until("go movetime 10", "bestmove"))
        return figures(times, targets.get(threads))

    at_thread_counts(path, cpus, "movetime: go movetime 10", run)


def part_stop(path, cpus):
    at_thread_counts(path, cpus, "stop: during go infinite",
                     lambda e, _: figures(during_search(e, "stop", "bestmove", 10), 10))


def part_games(path, cpus):
    here = os.path.dirname(os.path.abspath(__file__))
    runner = os.path.join(here, "match", "match.js")
    pinned = f"taskset -c {','.join(map(str, sorted(cpus)))} {path}" if cpus else path
    matches = [
        ("Hash 1024 on both sides, 1 s", ["--tc", "1+0", "--option1", "Hash=1024", "--option2", "Hash=1024"]),
        ("Threads 16 against Threads 1, 1 s + 10 ms", ["--tc", "1+0.01", "--option1", "Threads=16"]),
    ]
    for name, args in matches:
        run = subprocess.run(["node", runner, "--games", "20", *args, "--name1", "a", "--name2", "b", pinned,
                              pinned], capture_output=True, text=True)
        losses = len(re.findall(r"^FAILED .*lost on time", run.stdout, re.M))
        other = len(re.findall(r"^FAILED ", run.stdout, re.M)) - losses
        score = re.search(r"^score .*$", run.stdout, re.M)
        print(f"games: {name}: {losses} losses on time in 20 games (target 0), {other} other failures, "
              f"{score.group(0) if score else 'no score: ' + run.stdout[-300:] + run.stderr[-300:]}")


PARTS = {"hash": part_hash, "first-moves": part_first_moves, "isready": part_isready,
         "movetime": part_movetime, "stop": part_stop, "games": part_games}


def main():
    args = sys.argv[1:]
    cpus = None
    if "--cpus" in args:
        at = args.index("--cpus")
        cpus = {int(c) for c in args[at + 1].split(",")}
        del args[at:at + 2]
    if not args or args[0] not in PARTS and not os.path.exists(args[0]):
        sys.exit(__doc__)
    path, parts = args[0], args[1:] or [p for p in PARTS if p != "games"]
    for p in parts:
        if p not in PARTS:
            sys.exit(f"response_times: no part {p}\n{__doc__}")
    if cpus:
        # this script stays off the engines' processors, or it would wait for them like any other thread
        others = os.sched_getaffinity(0) - cpus
        if others:
            os.sched_setaffinity(0, others)
    print(f"response_times: {path}" + (f", engines on processors {sorted(cpus)}" if cpus else ""))
    for p in parts:
        PARTS[p](path, cpus)


if __name__ == "__main__":
    main()
