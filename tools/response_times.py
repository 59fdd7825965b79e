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

BENCH_POSITIONS = [
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14",
    "r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13",
    "r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16",
    "4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17",
    "2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11",
    "r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16",
    "3r1rk1/p5pp/bpp1pp2/8/q1PP1P2/b3P3/P2NQRPP/1R2B1K1 b - - 6 22",
    "r1q2rk1/2p1bppp/2Pp4/p6b/Q1PNp3/4B3/PP1R1PPP/2K4R w - - 2 18",
    "4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - - 3 22",
    "3q2k1/pb3p1p/4pbp1/2r5/PpN2N2/1P2P2P/5PP1/Q2R2K1 b - - 4 26",
]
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
