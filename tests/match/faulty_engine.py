#!/usr/bin/env python3
"""A UCI engine that misbehaves on purpose, to prove the match tooling notices.

Usage: faulty_engine.py MODE MOVES ENGINE
Relays the UCI dialogue to ENGINE and, from its MOVES-th bestmove on, does what MODE says:
  crash    exits with status 3 instead of answering
  illegal  answers a move that is not legal (a1a1 from the wrong side's corner)
  hang     never answers, so its clock runs out
"""
import os
import subprocess
import sys
import threading
import time

mode, fault_at, engine = sys.argv[1], int(sys.argv[2]), sys.argv[3]
child = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         text=True, bufsize=1)
answers = 0


def relay_output():
    global answers
    for line in child.stdout:
        if line.startswith("bestmove"):
            answers += 1
            if answers >= fault_at:
                if mode == "crash":
                    sys.stdout.flush()
                    os._exit(3)
                if mode == "illegal":
                    line = "bestmove h8a1\n"
                if mode == "hang":
                    continue
        sys.stdout.write(line)
        sys.stdout.flush()
    sys.stdout.flush()


threading.Thread(target=relay_output, daemon=True).start()
for command in sys.stdin:
    if mode == "hang" and answers >= fault_at and command.strip() == "stop":
        continue
    try:
        child.stdin.write(command)
        child.stdin.flush()
    except BrokenPipeError:
        break
    if command.strip() == "quit":
        break
time.sleep(0.2)
child.kill()
