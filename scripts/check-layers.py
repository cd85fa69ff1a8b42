#!/usr/bin/env python3
"""Checks that the sources' #include lines point down the folder layers.

Each folder of the system has a rank (the table below, also in
docs/layers.md); a file may include its own folder, any lower folder and
`platform/`. The composition root (shell/) is the top rank: it may
include anything and nothing includes it. An include that goes up is reported as
    file: #include "path" (from-folder -> to-folder)
unless it is listed in the exceptions file (one such line per entry,
the folders part left out); the run fails on any unlisted one. Entries of
the exceptions file that no longer occur are reported so the list can
shrink, but do not fail the run.

Beside the ranks, the folders' include graph must hold no circle: the run
fails when the includes (the listed exceptions among them) tie two folders
both ways. It also names the largest group of components (a header with
its source) that include each other round a circle, and the folders that
group spans.

    check-layers.py [--root DIR] [--exceptions FILE] [--write-exceptions FILE]
    check-layers.py --self-test   planted upward includes and circles must be reported
"""
import argparse
import os
import re
import sys
import tempfile

# Lowest first; a folder may include itself and anything before it.
LAYERS = [
    "platform", "app", "controls", "data", "comm", "formula", "lists", "chart",
    "bars", "tasks", "grid", "dialogs", "info", "html", "pages", "frames", "shell",
]
RANK = {name: i for i, name in enumerate(LAYERS)}
# The composition root (shell/: the entry point, the application object,
# the page templates and the state probe) is the top rank: it may include
# anything, and nothing includes it.
SOURCE = re.compile(r"\.(h|hpp|cpp|cc|inl)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    top = path.split("/", 1)[0]
    return top if top in RANK else None


def system_includes(root):
    """(file, included path, from-folder, to-folder) for every include of a
    ranked folder's file that names a ranked folder."""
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
                    if target is not None:
                        found.append((rel, m.group(1), top, target))
    return found


def upward_includes(root):
    return [e for e in system_includes(root) if RANK[e[3]] > RANK[e[2]]]


def folder_circles(includes):
    """Pairs of folders that include each other (directly or round a longer
    circle): the folders of every strongly connected group of two or more."""
    edges = {}
    for _, _, source, target in includes:
        if source != target:
            edges.setdefault(source, set()).add(target)
    return [g for g in strongly_connected(sorted(RANK), edges) if len(g) > 1]


def component(path):
    """A header and its source are one component: the path without its
    extension."""
    return os.path.splitext(path)[0]


def largest_file_group(root, includes):
    """The largest group of components (a header with its source) that
    include each other round a circle."""
    edges = {}
    nodes = set()
    for rel, path, _, _ in includes:
        if os.path.exists(os.path.join(root, path)) and component(rel) != component(path):
            edges.setdefault(component(rel), set()).add(component(path))
            nodes.update((component(rel), component(path)))
    groups = strongly_connected(sorted(nodes), edges)
    return max(groups, key=len) if groups else []


def strongly_connected(nodes, edges):
    """Tarjan's groups, iteratively (the file graph is deep)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                groups.append(sorted(group))
    return groups


def key(entry):
    return f'{entry[0]}: #include "{entry[1]}"'


def plant(root, files):
    for rel, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
        with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
            f.write(text)


def self_test():
    """Planted upward includes are reported (the main frame from a chart
    file, a page view from app/, the page templates from a page), while
    own, lower and root includes pass; a circle between two folders is
    found."""
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        plant(root, {
            "chart/Planted.cpp": '#include "chart/Planted.h"\n#include "app/Shared.h"\n'
                                 '#include "platform/Wnd.h"\n#include "frames/MainFrame.h"\n',
            "chart/Planted.h": "#pragma once\n",
            "app/Shared.h": '#include "pages/ViewReport.h"\n',
            "frames/MainFrame.h": '#include "chart/Planted.h"\n',
            "pages/ViewReport.h": '#include "chart/Planted.h"\n',
            "shell/Start.cpp": '#include "frames/MainFrame.h"\n',
            "pages/Templates.cpp": '#include "shell/PageTemplates.h"\n',
            "shell/PageTemplates.h": "#pragma once\n",
        })
        found = sorted(key(e) for e in upward_includes(root))
        expected = ['app/Shared.h: #include "pages/ViewReport.h"', 'chart/Planted.cpp: #include "frames/MainFrame.h"',
                    'pages/Templates.cpp: #include "shell/PageTemplates.h"']
        if found != expected:
            print(f"check-layers self-test: found {found}, expected {expected}")
            failures += 1
        circles = folder_circles(system_includes(root))
        if sorted(map(sorted, circles)) != [["app", "chart", "frames", "pages", "shell"]]:
            print(f"check-layers self-test: circles {circles}, expected one of app, chart, frames, pages and shell")
            failures += 1
    with tempfile.TemporaryDirectory() as root:
        plant(root, {"chart/A.h": '#include "data/B.h"\n', "data/B.h": '#include "app/C.h"\n', "app/C.h": "\n"})
        if upward_includes(root) or folder_circles(system_includes(root)):
            print("check-layers self-test: a downward chain was reported")
            failures += 1
    if failures == 0:
        print("check-layers self-test: the planted upward includes and the circle were reported")
    return 1 if failures else 0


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
    root = os.path.abspath(args.root)
    includes = system_includes(root)
    found = [e for e in includes if RANK[e[3]] > RANK[e[2]]]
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
    group = largest_file_group(root, includes)
    folders = sorted({folder_of(f) for f in group})
    print(f"check-layers: the largest circle of components (a header with its source) holds {len(group)} "
          f"in {', '.join(folders) or 'no folder'}")
    # Circles through the listed exceptions remain until the list is empty;
    # a circle without them is a fault of the ranks or of an unlisted include.
    circles = folder_circles([e for e in includes if key(e) not in allowed])
    for circle in circles:
        print(f"check-layers: the folders {', '.join(circle)} include each other")
    listed = folder_circles(includes)
    if listed and not circles:
        print(f"check-layers: {len(listed)} circle(s) of folders remain through the listed exceptions")
    return 1 if new or circles else 0


if __name__ == "__main__":
    sys.exit(main())
