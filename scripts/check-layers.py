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

The link lines follow the same ranks: a library of a folder (each
CMakeLists.txt's `corvel_folder_library`, `add_library` and
`target_link_libraries`, the library belonging to the folder its
CMakeLists.txt lies in: gridreports to grid/, platformui to platform/) may
link its own folder's libraries and lower ones, and a test program of
tests/<folder> (`corvel_test_folder`) those of its folder and below. The
tools' libraries (tools/: the demo data maker, the loopback servers) stand
outside the ranks: tests may link them, the system's folders may not. A
wrong link is reported as
    folder/CMakeLists.txt: target links library (from-folder -> to-folder)
against the link exceptions file, as the includes are.

Over a build folder the check reads the built libraries themselves (nm):
every strong undefined symbol of a folder's library must be defined in
the same library, in one of its own folder or in a lower one. That finds
an entry declared in a low folder and defined in a high one even when the
link lines look right. A wrong tie is reported as
    folder/CMakeLists.txt: library needs library (from-folder -> to-folder)

    check-layers.py [--root DIR] [--exceptions FILE] [--write-exceptions FILE]
    check-layers.py --links [--root DIR] [--link-exceptions FILE] [--write-exceptions FILE]
    check-layers.py --build DIR [--root DIR] [--link-exceptions FILE] [--write-exceptions FILE] [-v]
    check-layers.py --self-test   planted upward includes, circles and links must be reported
"""
import argparse
import os
import re
import subprocess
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


# --- Link lines ---------------------------------------------------------

# Where a CMakeLists.txt lies says whose targets it makes: a ranked folder
# (and its sub-folders), a test folder (tests/<folder>, tests/<folder>_ui and
# the like count as <folder>), the tools, or nothing the check judges.
TOOLS = "tools"
# Commands that make a target: the name is their first argument.
MAKERS = {"add_library", "add_executable", "corvel_folder_library", "corvel_test_folder"}
# The keywords of our own functions, after which the names are no libraries.
FOLDER_LIBRARY_KEYWORDS = {"SUBDIRS", "LINK", "EXCLUDE"}
TEST_FOLDER_KEYWORDS = {"PER_CASE", "PROCESSORS", "TIMEOUT", "SHARDS", "LINK"}
LINK_SCOPES = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}
SOURCE_DIR = re.compile(r"^\$\{(PROJECT|CMAKE)_SOURCE_DIR\}/")


def cmake_owner(rel):
    """(kind, folder) of a CMakeLists.txt: ("system", f), ("test", f),
    ("tools", None) or (None, None) for what stands outside the check."""
    parts = rel.split("/")[:-1]
    if not parts:
        return None, None
    if parts[0] in RANK:
        return "system", parts[0]
    if parts[0] == TOOLS:
        return "tools", None
    if parts[0] == "tests" and len(parts) > 1:
        folder = test_folder(parts[1])
        if folder:
            return "test", folder
    return None, None


def test_folder(name):
    """The ranked folder a tests/ sub-folder tests: its own name, or the part
    before an underscore (app_ui, platform_ui, html_editor)."""
    if name in RANK:
        return name
    head = name.split("_", 1)[0]
    return head if head in RANK else None


def cmake_commands(text):
    """(command, [arguments]) of a CMake file, comments and quotes handled;
    arguments keep variables and generator expressions as written."""
    commands = []
    i, n = 0, len(text)
    word = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
    while i < n:
        c = text[i]
        if c == "#":
            i = skip_comment(text, i)
            continue
        m = word.match(text, i)
        if not m:
            i += 1
            continue
        j = m.end()
        while j < n and text[j] in " \t":
            j += 1
        if j >= n or text[j] != "(":
            i = m.end()
            continue
        arguments, i = cmake_arguments(text, j + 1)
        commands.append((m.group(0).lower(), arguments))
    return commands


BRACKET_COMMENT = re.compile(r"#\[(=*)\[")


def skip_comment(text, i):
    """The position after the comment that starts at i (a line or a
    bracket comment)."""
    bracket = BRACKET_COMMENT.match(text, i)
    if bracket:
        end = text.find("]" + bracket.group(1) + "]", i)
        return len(text) if end < 0 else end + len(bracket.group(1)) + 2
    end = text.find("\n", i)
    return len(text) if end < 0 else end + 1


def cmake_arguments(text, i):
    """The arguments from just after "(" to the matching ")"; returns them
    and the position after it."""
    arguments, current, depth, n = [], "", 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            end = i + 1
            while end < n and text[end] != '"':
                end += 2 if text[end] == "\\" else 1
            current += text[i + 1:end]
            i = end + 1
            continue
        if c == "#":
            if current:
                arguments.append(current)
                current = ""
            i = skip_comment(text, i)
            continue
        if text[i:i + 2] in ("${", "$<"):
            # A variable or generator expression is one word with its insides.
            level, end = 0, i
            while end < n:
                if text[end:end + 2] in ("${", "$<"):
                    level += 1
                    end += 2
                    continue
                if text[end] in "}>":
                    level -= 1
                    if level == 0:
                        break
                end += 1
            current += text[i:end + 1]
            i = end + 1
            continue
        if c == "(":
            depth += 1
        elif c == ")":
            if depth == 0:
                if current:
                    arguments.append(current)
                return arguments, i + 1
            depth -= 1
        if c.isspace():
            if current:
                arguments.append(current)
                current = ""
        elif c not in "()":
            current += c
        i += 1
    if current:
        arguments.append(current)
    return arguments, n


def after_keyword(arguments, keyword, keywords):
    """The values of a multi-value keyword of cmake_parse_arguments."""
    values, inside = [], False
    for argument in arguments:
        if argument in keywords:
            inside = argument == keyword
        elif inside:
            values.append(argument)
    return values


def cmake_files(root):
    """Every CMakeLists.txt under root that the check judges or that makes
    a library it must know (system folders, tests, tools)."""
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        if rel_dir == ".":
            dirnames[:] = sorted(d for d in dirnames if d in RANK or d in ("tests", TOOLS))
            continue
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not d.startswith("build"))
        if "CMakeLists.txt" in filenames:
            found.append(rel_dir + "/CMakeLists.txt")
    return found


def link_graph(root):
    """The targets and their links as the CMake files declare them:
    targets maps a name to (CMakeLists.txt, kind, folder); links are
    (CMakeLists.txt, target, linked name) and sources (CMakeLists.txt,
    target, added source path relative to the root)."""
    targets, links, sources = {}, [], []
    for rel in cmake_files(root):
        kind, folder = cmake_owner(rel)
        try:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                commands = cmake_commands(f.read())
        except OSError as e:
            print(f"check-layers: cannot read {rel}: {e}", file=sys.stderr)
            continue
        for command, arguments in commands:
            if not arguments:
                continue
            name = arguments[0]
            if command in MAKERS and "$" not in name:
                targets.setdefault(name, (rel, kind, folder))
            if command == "corvel_folder_library":
                links += [(rel, name, lib) for lib in after_keyword(arguments[1:], "LINK", FOLDER_LIBRARY_KEYWORDS)]
            elif command == "corvel_test_folder":
                links += [(rel, name, lib) for lib in after_keyword(arguments[1:], "LINK", TEST_FOLDER_KEYWORDS)]
            elif command == "target_link_libraries":
                links += [(rel, name, lib) for lib in arguments[1:] if lib not in LINK_SCOPES]
            elif command == "target_sources":
                for source in arguments[1:]:
                    if SOURCE_DIR.match(source):
                        sources.append((rel, name, SOURCE_DIR.sub("", source)))
    return targets, links, sources


def library_folder(targets, name):
    """("system", folder), ("tools", None) or None for a name no library of
    ours carries (an outside library, a variable, a test helper)."""
    if name not in targets or "$" in name or "::" in name:
        return None
    _, kind, folder = targets[name]
    if kind in ("system", "tools"):
        return kind, folder
    return None


def wrong_links(root):
    """(CMakeLists.txt, target, linked, from-folder, to-folder) for every
    link of a system library or a test program that goes up a layer, and
    every link of a system library to a tool's library; a test program
    that compiles a source of a higher folder counts as linking it."""
    targets, links, sources = link_graph(root)
    wrong = []
    for rel, target, linked in links:
        kind, folder = owner_of(targets, rel, target)
        to = library_folder(targets, linked)
        if kind not in ("system", "test") or to is None:
            continue
        to_kind, to_folder = to
        if to_kind == "tools":
            if kind == "system":
                wrong.append((rel, target, linked, folder, TOOLS))
        elif RANK[to_folder] > RANK[folder]:
            wrong.append((rel, target, linked, folder, to_folder))
    for rel, target, path in sources:
        kind, folder = owner_of(targets, rel, target)
        top = path.split("/", 1)[0]
        if top == "tests" and "/" in path:
            top = test_folder(path.split("/")[1]) or ""
        if kind in ("system", "test") and top in RANK and RANK[top] > RANK[folder]:
            wrong.append((rel, target, path, folder, top))
    return sorted(set(wrong))


def owner_of(targets, rel, target):
    """Whose link this is: the target's own folder where the target is
    ours, else the folder of the CMakeLists.txt that names it."""
    if target in targets:
        _, kind, folder = targets[target]
        return kind, folder
    return cmake_owner(rel)


def link_key(entry):
    return f"{entry[0]}: {entry[1]} links {entry[2]}"


# --- Symbols of the built libraries -------------------------------------

STRONG_DEFINITIONS = set("TDBR")


def built_libraries(root, build):
    """name -> (CMakeLists.txt, folder or TOOLS, file) of every library of
    a system folder or of the tools found in the build folder."""
    targets, _, _ = link_graph(root)
    found = {}
    for name, (rel, kind, folder) in targets.items():
        if kind not in ("system", "tools"):
            continue
        cmake_dir = os.path.dirname(rel)
        for candidate in (os.path.join(build, cmake_dir, f"lib{name}.a"), os.path.join(build, "bin", f"lib{name}.so"),
                          os.path.join(build, cmake_dir, f"lib{name}.so")):
            if os.path.isfile(candidate):
                found[name] = (rel, folder if kind == "system" else TOOLS, candidate)
                break
    return found


def read_symbols(nm_output):
    """(strong definitions, {undefined symbol: set of objects}) from the
    output of `nm -A -g` over one library."""
    defined, undefined = set(), {}
    for line in nm_output.splitlines():
        fields = line.split()
        if len(fields) < 2:
            continue
        symbol, kind = fields[-1], fields[-2]
        head = fields[0].split(":")
        # lib.a:object.o:[address] or lib.so:[address]
        obj = head[1] if len(head) > 2 else os.path.basename(head[0])
        if kind in STRONG_DEFINITIONS:
            defined.add(symbol)
        elif kind == "U":
            undefined.setdefault(symbol, set()).add(obj)
    return defined, undefined


def nm_symbols(path):
    options = ["-A", "-g", "--no-demangle"] + (["-D"] if path.endswith(".so") else [])
    result = subprocess.run(["nm"] + options + [path], capture_output=True, text=True)
    if result.returncode != 0:
        raise OSError(f"nm failed on {path}: {result.stderr.strip()}")
    return read_symbols(result.stdout)


def wrong_ties(libraries, symbols):
    """(CMakeLists.txt, library, needed library, from-folder, to-folder,
    [(symbol, objects)]) for every system library whose strong undefined
    symbols are defined only in libraries of higher folders (or of the
    tools). libraries maps a name to (CMakeLists.txt, folder, file);
    symbols a name to (definitions, undefined)."""
    definers = {}
    for name, (defined, _) in symbols.items():
        for symbol in defined:
            definers.setdefault(symbol, set()).add(name)
    ties = {}
    for name, (_, undefined) in sorted(symbols.items()):
        rel, folder, _ = libraries[name]
        if folder == TOOLS:
            continue
        for symbol, objects in sorted(undefined.items()):
            owners = definers.get(symbol, set())
            if not owners or name in owners:
                continue
            if any(libraries[o][1] != TOOLS and RANK[libraries[o][1]] <= RANK[folder] for o in owners):
                continue
            needed = min(owners, key=lambda o: (libraries[o][1] != TOOLS, RANK.get(libraries[o][1], -1), o))
            to = libraries[needed][1]
            ties.setdefault((rel, name, needed, folder, to), []).append((symbol, sorted(objects)))
    return [key + (items,) for key, items in sorted(ties.items())]


def tie_key(entry):
    return f"{entry[0]}: {entry[1]} needs {entry[2]}"


def demangle(symbols):
    try:
        result = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True)
        names = result.stdout.splitlines()
        if result.returncode == 0 and len(names) == len(symbols):
            return names
    except OSError:
        pass
    return list(symbols)


def read_exceptions(path):
    if not path:
        return set()
    with open(path, encoding="utf-8") as f:
        return {l.strip() for l in f if l.strip() and not l.startswith("#")}


def report_against(keys_found, allowed, kind, what):
    """Prints the entries not listed and the listed ones of this kind that
    no longer occur; returns the number not listed."""
    new = [k for k in keys_found if k[0] not in allowed]
    for k in new:
        print(k[1])
    gone = sorted(a for a in allowed if f" {kind} " in a and a not in {k[0] for k in keys_found})
    if gone:
        print(f"check-layers: {len(gone)} listed exceptions no longer occur; they can leave the list:")
        for g in gone:
            print("  " + g)
    print(f"check-layers: {len(keys_found)} {what}, {len(new)} not listed")
    return len(new)


def check_links(root, exceptions, write):
    found = wrong_links(root)
    keys = [(link_key(e), f"{link_key(e)} ({e[3]} -> {e[4]}): links up a layer"
             if e[4] != TOOLS else f"{link_key(e)} ({e[3]} -> {e[4]}): links a tool's library") for e in found]
    if write:
        return write_exceptions(write, "Links that still go up a layer", keys, " links ", exceptions)
    return 1 if report_against(keys, read_exceptions(exceptions), "links", "upward links") else 0


def check_build(root, build, exceptions, write, verbose):
    libraries = built_libraries(root, build)
    if not any(folder != TOOLS for _, folder, _ in libraries.values()):
        print(f"check-layers: no library of the system's folders in {build}; build it first")
        return 1
    symbols = {name: nm_symbols(path) for name, (_, _, path) in libraries.items()}
    found = wrong_ties(libraries, symbols)
    keys = []
    for e in found:
        items = e[5]
        first = demangle([items[0][0]])[0]
        keys.append((tie_key(e), f"{tie_key(e)} ({e[3]} -> {e[4]}): {len(items)} symbol(s) defined only "
                     f"higher, e.g. {first} [{items[0][1][0]}]"))
    if write:
        return write_exceptions(write, "Libraries that still need a higher one", keys, " needs ", exceptions)
    allowed = read_exceptions(exceptions)
    failed = report_against(keys, allowed, "needs", "upward ties of the built libraries")
    if verbose:
        for e in found:
            names = demangle([s for s, _ in e[5]])
            print(f"{tie_key(e)}:")
            for name, (_, objects) in zip(names, e[5]):
                print(f"      {name}   [{', '.join(objects)}]")
    return 1 if failed else 0


def write_exceptions(path, title, keys, kind, previous):
    """Writes this kind's entries, keeping the other kind's lines of the
    file (the link lines and the built ties share one list)."""
    kept = []
    if previous and os.path.exists(previous):
        kept = sorted(l for l in read_exceptions(previous) if kind not in l)
    with open(path, "w", encoding="utf-8") as f:
        f.write("# Links and built ties that still go up a layer (see docs/layers.md); "
                "remove a line when its tie is mended.\n")
        for line in sorted(kept + [k for k, _ in keys]):
            f.write(line + "\n")
    print(f"check-layers: wrote {len(keys)} entries ({title.lower()})")
    return 0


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
    failures += self_test_links()
    if failures == 0:
        print("check-layers self-test: the planted upward includes, the circle, the links and the ties were reported")
    return 1 if failures else 0


# A small tree of link lines: libraries linking their own folder and lower
# ones, the tools' library linked by tests, a test folder outside the ranks,
# commands over several lines with comments, scopes, quotes and outside
# targets; one test program of grid/reports links the page frames.
PLANTED_LINKS = {
    "platform/CMakeLists.txt": "add_library(platform SHARED Files.cpp)\n",
    "platform/ui/CMakeLists.txt": "add_library(platformui SHARED Wnd.cpp)\n"
                                  "target_link_libraries(platformui PUBLIC platform PRIVATE Qt6::Widgets)\n",
    "app/CMakeLists.txt": "corvel_folder_library(app LINK platform)\n",
    "data/CMakeLists.txt": "corvel_folder_library(data LINK app platform)\n",
    "chart/CMakeLists.txt": "# The charts; frames link them, never the other way round (frames).\n"
                            "corvel_folder_library(chart SUBDIRS painter framework\n"
                            "                      LINK data app # never frames\n"
                            "                      platformui ${EXTRA_LIBS} $<TARGET_NAME:frames>)\n",
    "grid/CMakeLists.txt": "corvel_folder_library(grid LINK chart)\n",
    "grid/reports/CMakeLists.txt": "corvel_folder_library(gridreports SUBDIRS detail LINK grid chart)\n",
    "frames/CMakeLists.txt": "add_library(frames STATIC Frame.cpp)\n"
                             "if(TARGET gridreports)\n"
                             "  target_link_libraries(frames PUBLIC gridreports PRIVATE \"chart\")\n"
                             "endif()\n",
    "tools/demodata/CMakeLists.txt": "add_library(demodata STATIC DemoDataMaker.cpp)\n"
                                     "target_link_libraries(demodata PUBLIC data app)\n",
    "tests/CMakeLists.txt": "add_library(testsupport STATIC Env.cpp)\ntarget_link_libraries(testsupport PUBLIC frames)\n",
    "tests/chart/CMakeLists.txt": "corvel_test_folder(chart_tests SHARDS 2 LINK chart demodata data)\n"
                                  "target_sources(chart_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/data/Fixtures.cpp)\n",
    "tests/platform_ui/CMakeLists.txt": "corvel_test_folder(platform_ui_tests LINK platformui demodata)\n",
    "tests/e2e/CMakeLists.txt": "corvel_test_folder(e2e_tests PER_CASE PROCESSORS 2 LINK frames platform)\n",
    "tests/grid/reports/CMakeLists.txt": "corvel_test_folder(gridreports_tests TIMEOUT 60\n"
                                         "  LINK gridreports grid\n"
                                         "       frames chart)\n",
}

# Planted `nm -A -g` output of four libraries: chart needs a symbol only the
# page frames define, data one only the demo maker defines; a symbol defined
# low and high, one defined in the library itself, one defined high but weak
# (an inline function's copy) and an outside one pass.
PLANTED_SYMBOLS = {
    "chart": "libchart.a:chart_1.cpp.o:0000000000000000 T _Z5chartv\n"
             "libchart.a:chart_1.cpp.o:                 U _Z4datav\n"
             "libchart.a:chart_2.cpp.o:                 U _Z5framev\n"
             "libchart.a:chart_2.cpp.o:                 U _Z5chartv\n"
             "libchart.a:chart_2.cpp.o:                 U _Z6sharedv\n"
             "libchart.a:chart_2.cpp.o:                 U _Z4weakv\n"
             "libchart.a:chart_2.cpp.o:                 U _ZN7QWidget4showEv\n",
    "frames": "libframes.a:frames_1.cpp.o:0000000000000010 T _Z5framev\n"
              "libframes.a:frames_1.cpp.o:0000000000000020 T _Z6sharedv\n"
              "libframes.a:frames_1.cpp.o:0000000000000030 W _Z4weakv\n"
              "libframes.a:frames_1.cpp.o:                 U _Z5chartv\n",
    "data": "libdata.so:0000000000000010 T _Z4datav\n"
            "libdata.so:0000000000000020 D _Z6sharedv\n"
            "libdata.so:                 U _Z4demov\n",
    "demodata": "libdemodata.a:Demo.cpp.o:0000000000000010 T _Z4demov\n"
                "libdemodata.a:Demo.cpp.o:                 U _Z5framev\n",
}


def self_test_links():
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        plant(root, PLANTED_LINKS)
        found = [link_key(e) for e in wrong_links(root)]
        expected = ["tests/grid/reports/CMakeLists.txt: gridreports_tests links frames"]
        if found != expected:
            print(f"check-layers self-test: links {found}, expected {expected}")
            failures += 1
        # A system library may not link a tool's library, nor a test program
        # compile a higher folder's source; tests/app_ui counts as app.
        plant(root, {
            "tests/app_ui/CMakeLists.txt": "corvel_test_folder(app_ui_tests LINK appui chart)\n",
            "grid/CMakeLists.txt": "corvel_folder_library(grid LINK chart demodata)\n",
            "tests/chart/CMakeLists.txt": "corvel_test_folder(chart_tests LINK chart)\n"
                                          "target_sources(chart_tests PRIVATE ${PROJECT_SOURCE_DIR}/frames/Frame.cpp)\n",
        })
        found = [(link_key(e), e[4]) for e in wrong_links(root)]
        expected = [("grid/CMakeLists.txt: grid links demodata", TOOLS),
                    ("tests/app_ui/CMakeLists.txt: app_ui_tests links chart", "chart"),
                    ("tests/chart/CMakeLists.txt: chart_tests links frames/Frame.cpp", "frames"),
                    ("tests/grid/reports/CMakeLists.txt: gridreports_tests links frames", "frames")]
        if found != expected:
            print(f"check-layers self-test: links {found}, expected {expected}")
            failures += 1
    libraries = {"chart": ("chart/CMakeLists.txt", "chart", "libchart.a"),
                 "frames": ("frames/CMakeLists.txt", "frames", "libframes.a"),
                 "data": ("data/CMakeLists.txt", "data", "libdata.so"),
                 "demodata": ("tools/demodata/CMakeLists.txt", TOOLS, "libdemodata.a")}
    symbols = {name: read_symbols(text) for name, text in PLANTED_SYMBOLS.items()}
    found = [(tie_key(e), e[5]) for e in wrong_ties(libraries, symbols)]
    expected = [("chart/CMakeLists.txt: chart needs frames", [("_Z5framev", ["chart_2.cpp.o"])]),
                ("data/CMakeLists.txt: data needs demodata", [("_Z4demov", ["libdata.so"])])]
    if found != expected:
        print(f"check-layers self-test: ties {found}, expected {expected}")
        failures += 1
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    # The project's list of the upward includes that remain, unless told otherwise.
    parser.add_argument("--exceptions", default=os.path.join(os.path.dirname(__file__), "layer-exceptions.txt"))
    parser.add_argument("--write-exceptions")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--links", action="store_true", help="check the CMake link lines instead of the includes")
    parser.add_argument("--build", help="check the symbols of the libraries built in this folder")
    parser.add_argument("--link-exceptions",
                        default=os.path.join(os.path.dirname(__file__), "link-exceptions.txt"))
    parser.add_argument("-v", "--verbose", action="store_true", help="with --build: name every symbol")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    root = os.path.abspath(args.root)
    if args.links:
        return check_links(root, args.link_exceptions, args.write_exceptions)
    if args.build:
        return check_build(root, os.path.abspath(args.build), args.link_exceptions, args.write_exceptions,
                           args.verbose)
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
