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

POSITIONS = [
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "rq3rk1/ppp2ppp/1bnpb3/3N2B1/3NP3/7P/PPPQ1PP1/2KR3R w - - 7 14",
    "r1bq1r1k/1pp1n1pp/1p1p4/4p2Q/4Pp2/1BNP4/PPP2PPP/3R1RK1 w - - 2 14",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "r1bbk1nr/pp3p1p/2n5/1N4p1/2Np1B2/8/PPP2PPP/2KR1B1R w kq - 0 13",
]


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
