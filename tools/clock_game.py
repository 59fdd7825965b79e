#!/usr/bin/env python3
"""Plays the engine against itself under a game clock, charging each side the
wall time its moves take, as a match manager would.

    tools/clock_game.py build/release/korvale [base_ms] [inc_ms] [max_plies]

Exits 1 when a side's clock runs out.
"""
import subprocess
import sys
import time


def main():
    engine = sys.argv[1]
    base = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    inc = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    max_plies = int(sys.argv[4]) if len(sys.argv) > 4 else 200
    p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        p.stdin.write(line + "\n")
        p.stdin.flush()

    def wait_for(prefix):
        while True:
            line = p.stdout.readline()
            if not line:
                sys.exit("engine ended")
            if line.startswith(prefix):
                return line.strip()

    send("uci")
    wait_for("uciok")
    clocks = [base, base]
    moves = []
    for ply in range(max_plies):
        side = ply % 2
        send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        send("isready")
        wait_for("readyok")
        start = time.perf_counter()
        send(f"go wtime {clocks[0]} btime {clocks[1]} winc {inc} binc {inc}")
        best = wait_for("bestmove").split()[1]
        used = (time.perf_counter() - start) * 1000
        clocks[side] -= int(used)
        if clocks[side] < 0:
            print(f"ply {ply}: side {side} lost on time")
            return 1
        clocks[side] += inc
        if best == "0000":
            break
        moves.append(best)
    send("quit")
    p.wait()
    print(f"{len(moves)} plies, clocks left {clocks[0]} ms and {clocks[1]} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
