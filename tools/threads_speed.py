#!/usr/bin/env python3
"""Measures the engine on several threads: nodes per second, and the time to
reach a fixed depth, over the benchmark's first positions.

    tools/threads_speed.py KORVALE nps MOVETIME_MS THREADS...
    tools/threads_speed.py KORVALE depth DEPTH THREADS...

nps searches each position for MOVETIME_MS with each thread count in turn
(the counts alternate position by position, so that a change in the
machine's load falls on all of them) and prints, per count, the nodes and
milliseconds of the last line reported, summed over the positions. depth
searches each position to DEPTH and prints the milliseconds until that
depth's line, per position and summed. The table is emptied before every
search. A figure, not a test: it passes or fails nothing.
"""
import subprocess
import sys

from bench_positions import BENCH_POSITIONS

# the benchmark's first eight
POSITIONS = BENCH_POSITIONS[:8]


class Engine:
    def __init__(self, path):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def until(self, prefix):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                sys.exit("threads_speed: the engine ended")
            lines.append(line.strip())
            if line.startswith(prefix):
                return lines

    def search(self, threads, fen, go):
        self.send(f"setoption name Threads value {threads}")
        self.send("setoption name Clear Hash")
        self.send("position fen " + fen)
        self.send("isready")
        self.until("readyok")
        self.send(go)
        return [line.split() for line in self.until("bestmove") if line.startswith("info score")]


def field(words, name):
    return int(words[words.index(name) + 1])


def main():
    if len(sys.argv) < 5 or sys.argv[2] not in ("nps", "depth"):
        sys.exit(__doc__)
    engine = Engine(sys.argv[1])
    mode, amount = sys.argv[2], int(sys.argv[3])
    counts = [int(t) for t in sys.argv[4:]]
    engine.send("setoption name Hash value 256")
    engine.send("setoption name Verbose value false")
    totals = {t: [0, 0] for t in counts}
    for i, fen in enumerate(POSITIONS):
        row = []
        for t in counts:
            go = f"go movetime {amount}" if mode == "nps" else f"go depth {amount}"
            lines = engine.search(t, fen, go)
            last = lines[-1]
            nodes, ms = field(last, "nodes"), field(last, "time")
            totals[t][0] += nodes
            totals[t][1] += ms
            row.append(f"{t}: {ms} ms" if mode == "depth" else f"{t}: {nodes * 1000 // max(ms, 1)} nps")
        print(f"position {i + 1}  " + "  ".join(row))
    base = totals[counts[0]]
    for t in counts:
        nodes, ms = totals[t]
        if mode == "nps":
            nps = nodes * 1000 // max(ms, 1)
            ratio = nps / max(base[0] * 1000 // max(base[1], 1), 1)
            print(f"threads {t}: {nodes} nodes in {ms} ms, {nps} nodes/s, {ratio:.2f}x")
        else:
            print(f"threads {t}: depth {amount} in {ms} ms over the positions, {base[1] / max(ms, 1):.2f}x")
    engine.send("quit")


if __name__ == "__main__":
    main()
