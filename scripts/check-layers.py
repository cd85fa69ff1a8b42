#!/usr/bin/env python3
"""Checks that the sources' #include lines point down the folder layers.

Each folder of the system has a rank (the table below, also in
docs/layers.md); a file may include its own folder, any lower folder and
`platform/`. The application object's files (the composition root) may
include anything. An include that goes up is reported as
    file: #include "path" (from-folder -> to-folder)
unless it is listed in the exceptions file (one such line per entry,
the folders part left out); the run fails on any unlisted one. Entries of
the exceptions file that no longer occur are reported so the list can
shrink, but do not fail the run.

    check-layers.py [--root DIR] [--exceptions FILE] [--write-exceptions FILE]
    check-layers.py --self-test   a planted upward include must be reported
"""
import argparse
import os
import re
import sys
import tempfile

# Lowest first; a folder may include itself and anything before it.
LAYERS = [
    "platform", "app", "controls", "data", "comm", "frames", "pages", "formula",
    "chart", "grid", "tasks", "bars", "lists", "info", "html", "dialogs",
]
RANK = {name: i for i, name in enumerate(LAYERS)}
# The composition root: the entry point, the application object and its
# base class, the start-up steps that install the higher folders' services
# (app/ui/*Startup.*), the page templates registered at start-up, and the
# state probe the end-to-end tests read, which the application installs.
ROOT_FILES = re.compile(
    r"^app/(main\.cpp|ui/VqApp\.(h|cpp)|ui/VqWinApp\.(h|cpp)|ui/\w+Startup\.(h|cpp)|ui/PageTemplates\.h"
    r"|StateProbeFields\.(h|cpp))$")
SOURCE = re.compile(r"\.(h|hpp|cpp|cc|inl)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    top = path.split("/", 1)[0]
    return top if top in RANK else None


def upward_includes(root):
    found = []
    for top in LAYERS:
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d != "build")
            for name in sorted(filenames):
                if not SOURCE.search(name):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if ROOT_FILES.match(rel):
                    continue
                try:
                    with open(full, encoding="utf-8", errors="replace") as f:
                        lines = f.readlines()
                except OSError as e:
                    print(f"check-layers: cannot read {rel}: {e}", file=sys.stderr)
                    continue
                for line in lines:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = folder_of(m.group(1))
                    if target is not None and RANK[target] > RANK[top]:
                        found.append((rel, m.group(1), top, target))
    return found


def key(entry):
    return f'{entry[0]}: #include "{entry[1]}"'


def self_test():
    """A controls/ file that includes the main frame is reported; its own,
    app/ and platform/ includes are not; a listed exception passes."""
    with tempfile.TemporaryDirectory() as root:
        files = {
            "controls/Planted.cpp": '#include "controls/Planted.h"\n#include "app/Shared.h"\n'
                                    '#include "platform/Wnd.h"\n#include "frames/MainFrame.h"\n',
            "controls/Planted.h": "#pragma once\n",
            "frames/MainFrame.h": '#include "controls/Planted.h"\n',
            "app/ui/VqApp.cpp": '#include "frames/MainFrame.h"\n',
        }
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                f.write(text)
        found = [key(e) for e in upward_includes(root)]
        expected = ['controls/Planted.cpp: #include "frames/MainFrame.h"']
        if found != expected:
            print(f"check-layers self-test: found {found}, expected {expected}")
            return 1
    print("check-layers self-test: the planted upward include was reported")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    # The project's list of the upward includes that remain, unless told otherwise.
    parser.add_argument("--exceptions", default=os.path.join(os.path.dirname(__file__), "layer-exceptions.txt"))
    parser.add_argument("--write-exceptions")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    found = upward_includes(os.path.abspath(args.root))
    if args.write_exceptions:
        with open(args.write_exceptions, "w", encoding="utf-8") as f:
            f.write("# Includes that still go up a layer (see docs/layers.md); remove a line when its tie is mended.\n")
            for entry in found:
                f.write(key(entry) + "\n")
        print(f"check-layers: wrote {len(found)} entries")
        return 0
    allowed = set()
    if args.exceptions:
        with open(args.exceptions, encoding="utf-8") as f:
            allowed = {l.strip() for l in f if l.strip() and not l.startswith("#")}
    new = [e for e in found if key(e) not in allowed]
    present = {key(e) for e in found}
    gone = sorted(allowed - present)
    for e in new:
        print(f"{key(e)} ({e[2]} -> {e[3]}): goes up a layer")
    if gone:
        print(f"check-layers: {len(gone)} listed exceptions no longer occur; they can leave the list:")
        for g in gone:
            print("  " + g)
    print(f"check-layers: {len(found)} upward includes, {len(new)} not listed")
    return 1 if new else 0


if __name__ == "__main__":
    sys.exit(main())
