#!/usr/bin/env python3
"""Sums the GoogleTest cases of a ./test run from the tally file the test
programs append to (tests/support/TestTally.cpp): CTest counts programs and
shards, this counts cases, per program and in all, and names the failed ones."""
import collections
import sys


def main(path):
    try:
        lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        print("GoogleTest cases: no tally (no test program ran to its end)")
        return 0
    per_program = collections.OrderedDict()
    failed = []
    for line in lines:
        parts = line.split()
        if not parts:
            continue
        if parts[0] == "FAILED" and len(parts) >= 3:
            failed.append(f"{parts[1]}: {parts[2]}")
            continue
        if len(parts) != 10 or parts[2] != "ran":
            continue
        counts = per_program.setdefault(parts[0], [0, 0, 0, 0, 0])
        counts[0] += 1
        for slot, at in enumerate((3, 5, 7, 9), start=1):
            counts[slot] += int(parts[at])
    total = [sum(c[k] for c in per_program.values()) for k in range(5)]
    print("GoogleTest cases per program (processes, ran, passed, failed, skipped):")
    for program, c in sorted(per_program.items()):
        print(f"  {program:28} {c[0]:5} {c[1]:6} {c[2]:6} {c[3]:4} {c[4]:4}")
    print(f"GoogleTest cases: {total[1]} ran, {total[2]} passed, {total[3]} failed, {total[4]} skipped"
          f" (in {total[0]} processes)")
    for name in failed:
        print(f"  FAILED {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
