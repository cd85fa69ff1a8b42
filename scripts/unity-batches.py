#!/usr/bin/env python3
"""Groups a target's sources into batches compiled as one unit each.

  unity-batches.py --root DIR --batch N --cache FILE MANIFEST
  unity-batches.py --self-test   planted clashes must split, others share

MANIFEST holds lines "target NAME FOLDER" each followed by its members'
lines "source PATH" (relative to the project root, which is on every include
path). Each batch of a target is written to its FOLDER as a file of #include
lines naming its members that way, so a batch is the same text in every
clone (the compiler cache keeps hitting). A batch file is rewritten only
when it changes and named after its first member; files of FOLDER that no
batch needs are removed. Printed: "NAME FILE" for every file to compile (a
batch, or a member compiled alone).

Members are taken in sorted order and cut into runs where the folder
changes and where the hash of a member's name says so (about one member in
N), so adding a file changes the batches of one run, not every later one.
In a run, a member joins the first batch (of at most 2N) it can share a unit
with; it cannot share one with files where there is
  - a name of the file's own (anonymous namespace, static, namespace-scope
    constants) that a member before it names too, or the other way round;
  - a using-directive at namespace scope that no order of the batch lets
    every later member make itself (it would open the namespace for them:
    members are written fewest directives first);
  - a macro the file defines and does not undefine (such a file is compiled
    alone).
The scan is textual and errs on the safe side: a name that is only alike
splits a batch, which costs a little time, never a changed meaning.
"""
import argparse
import hashlib
import json
import os
import re
import sys
import tempfile

TOKEN = re.compile(r'''
    (?P<pp>^[ \t]*\#(?:[^\n\\]|\\.)*)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<ws>\s+)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s"]*)\(.*?\)(?P=delim)")
  | (?P<str>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
  | (?P<chr>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')
  | (?P<id>[A-Za-z_]\w*)
  | (?P<num>\.?\d(?:[eEpP][+-]|[\w.']|)*)
  | (?P<op>::|->|.)
''', re.X | re.M | re.S)

DEFINE = re.compile(r'^\s*#\s*define\s+(\w+)')
UNDEF = re.compile(r'^\s*#\s*undef\s+(\w+)')
CLASS_KEYS = {'struct', 'class', 'union', 'enum'}
SPECIFIERS = {'static', 'const', 'constexpr', 'constinit', 'inline', 'thread_local', 'extern', 'volatile',
              'mutable', 'typename', 'unsigned', 'signed', 'long', 'short', 'int', 'char', 'bool', 'float',
              'double', 'void', 'auto'}


class SourceInfo:
    """What one source file declares for itself and what it names."""

    def __init__(self):
        self.names = set()        # file-local names declared at namespace scope
        self.tokens = set()       # every identifier the file uses
        self.directives = set()   # namespaces opened by using-directives at namespace scope
        self.leaky_macros = set()  # macros defined and never undefined


def skip_template_head(stmt):
    if not stmt or stmt[0] != 'template':
        return stmt
    depth = 0
    for index, token in enumerate(stmt[1:], 1):
        if token == '<':
            depth += 1
        elif token == '>':
            depth -= 1
            if depth == 0:
                return skip_template_head(stmt[index + 1:])
    return []


def is_identifier(token):
    return token[:1].isalpha() or token[:1] == '_'


def top_level(stmt):
    """The tokens outside parentheses (a default argument's '=' is inside)."""
    depth = 0
    kept = []
    for token in stmt:
        if token == '(':
            depth += 1
        elif token == ')':
            depth = max(0, depth - 1)
        elif depth == 0:
            kept.append(token)
    return kept


def skip_macro_calls(stmt):
    """Drops leading macro invocations written without a semicolon
    (IMPLEMENT_SERIAL(...), TEST(...) before its body)."""
    while len(stmt) > 1 and stmt[1] == '(' and is_identifier(stmt[0]) and stmt[0].upper() == stmt[0]:
        depth = 0
        for index, token in enumerate(stmt[1:], 1):
            if token == '(':
                depth += 1
            elif token == ')':
                depth -= 1
                if depth == 0:
                    stmt = stmt[index + 1:]
                    break
        else:
            return []
    return stmt


def declarators(stmt):
    """The names a namespace-scope declaration introduces, one for each of its
    declarators (none for a qualified name or a macro's use)."""
    stmt = skip_template_head(skip_macro_calls(stmt))
    names = []
    while stmt:
        name, rest = declared_name(stmt)
        if name:
            names.append(name)
        if not rest:
            break
        # The next declarator shares the first one's type: int a = 1, b = 2;
        stmt = ['int'] + rest
    return names


def declared_name(stmt):
    """The name the first declarator of a declaration introduces (None if
    none or qualified) and the tokens after the comma that ends it."""
    rest = split_declarators(stmt)
    name = first_declarator(stmt)
    return name, rest


def split_declarators(stmt):
    depth = 0
    for index, token in enumerate(stmt):
        if token in ('(', '[', '{', '<'):
            depth += 1
        elif token in (')', ']', '}', '>'):
            depth = max(0, depth - 1)
        elif token == ',' and depth == 0:
            return stmt[index + 1:]
    return []


def first_declarator(stmt):
    if not stmt:
        return None
    if stmt[0] == 'using':
        if len(stmt) > 2 and stmt[2] == '=':
            return stmt[1]
        identifiers = [t for t in stmt if is_identifier(t)]
        return identifiers[-1] if len(identifiers) > 1 else None
    if 'typedef' in stmt:
        identifiers = [t for t in stmt if is_identifier(t)]
        return identifiers[-1]
    angle = 0
    paren = 0
    previous = None
    before_previous = None
    for index, token in enumerate(stmt):
        if token in CLASS_KEYS and angle == 0 and paren == 0:
            rest = [t for t in stmt[index + 1:] if t not in ('class', 'struct')]
            if rest and is_identifier(rest[0]) and rest[0] != 'alignas':
                return rest[0]
            return None
        if token == '<':
            angle += 1
        elif token == '>' and angle > 0:
            angle -= 1
        elif angle == 0 and token == '(' and index + 1 < len(stmt) and stmt[index + 1] in ('*', '&'):
            # A pointer to a function: void (*name)(...).
            for follow in stmt[index + 1:]:
                if is_identifier(follow):
                    return follow
            return None
        elif angle == 0 and token in ('(', '=', '[', '{', ';', ','):
            break
        if angle == 0:
            before_previous, previous = previous, token
    if previous is None or not is_identifier(previous) or previous in SPECIFIERS:
        return None
    if before_previous == '::' or previous == 'operator':
        return None
    return previous


def scan(path):
    info = SourceInfo()
    with open(path, encoding='utf-8', errors='replace') as handle:
        text = handle.read()
    # Each open block: 'anon', 'ns' (a named namespace or extern "C"), 'enum'
    # (an unscoped enum's body at namespace scope) or 'other'.
    stack = []
    stmt = []
    continues = False
    enum_expect_name = False

    def namespace_scope():
        return all(kind in ('anon', 'ns') for kind in stack)

    def in_anonymous():
        return 'anon' in stack

    def finish(tokens, defining):
        names = declarators(tokens)
        if not names:
            return
        head = skip_template_head(skip_macro_calls(tokens))
        # A type defined in a source file is the file's own, wherever it is.
        type_definition = defining and any(t in CLASS_KEYS for t in head)
        if (in_anonymous() or type_definition or any(t in ('static', 'const', 'constexpr') for t in head[:4])
                or head[:1] == ['using'] or 'typedef' in head):
            info.names.update(names)

    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        if kind in ('ws', 'comment', 'delim'):
            continue
        if kind == 'pp':
            line = match.group()
            defined = DEFINE.match(line)
            if defined:
                info.leaky_macros.add(defined.group(1))
            undefined = UNDEF.match(line)
            if undefined:
                info.leaky_macros.discard(undefined.group(1))
            continue
        token = match.group()
        if kind in ('raw', 'str', 'chr'):
            token = '""'
        elif kind == 'id':
            info.tokens.add(token)
        if stack and stack[-1] == 'enum':
            if token == '}':
                stack.pop()
                stmt = ['}']
            elif kind == 'id' and enum_expect_name:
                info.names.add(token)
                enum_expect_name = False
            elif token == ',':
                enum_expect_name = True
            continue
        if not namespace_scope():
            if token == '{':
                stack.append('other')
            elif token == '}':
                popped = stack.pop()
                if namespace_scope() and popped == 'other':
                    # A class body or an initializer ends; declarators may follow.
                    stmt = ['}'] if continues else []
            continue
        if token == '{':
            stmt = skip_macro_calls(stmt)
            if stmt[:1] == ['namespace'] or stmt[:2] == ['inline', 'namespace']:
                named = [t for t in stmt if is_identifier(t) and t not in ('namespace', 'inline')]
                stack.append('ns' if named else 'anon')
                stmt = []
            elif stmt[:1] == ['extern'] and stmt[1:2] == ['""'] and len(stmt) == 2:
                stack.append('ns')
                stmt = []
            else:
                if stmt[:1] != ['}']:
                    finish(stmt, True)
                head = skip_template_head(stmt)
                is_enum = 'enum' in head and 'class' not in head and 'struct' not in head
                continues = any(t in CLASS_KEYS for t in top_level(head)) or '=' in top_level(head)
                if is_enum:
                    stack.append('enum')
                    enum_expect_name = True
                else:
                    stack.append('other')
                stmt = []
        elif token == '}':
            if stack:
                stack.pop()
            stmt = []
        elif token == ';':
            if stmt[:1] != ['}']:
                stmt = skip_macro_calls(stmt)
            if stmt[:1] == ['}']:
                if len(stmt) > 1:
                    finish(['int'] + stmt[1:], False)
            elif stmt[:2] == ['using', 'namespace']:
                info.directives.add(''.join(stmt[2:]))
            elif stmt:
                finish(stmt, False)
            stmt = []
        else:
            stmt.append(token)
    return info


def conflicts(before, after):
    """Whether two files name each other's own names."""
    return bool(before.names & after.tokens or after.names & before.tokens)


def ordered(members, infos):
    """The members in an order where every using-directive is made again by
    the files after it (fewest directives first), or None if there is none."""
    order = sorted(range(len(members)), key=lambda i: (len(infos[i].directives), members[i]))
    for earlier, later in zip(order, order[1:]):
        if not infos[earlier].directives <= infos[later].directives:
            return None
    return [members[i] for i in order]


def cut_here(member, batch_size):
    digest = hashlib.md5(member.encode()).hexdigest()
    return int(digest[:4], 16) % batch_size == 0


def make_batches(root, members, batch_size, cache):
    """Sorted members cut into runs (a folder change, or where a member's
    name hash says so, about one in batch_size); in a run each member joins
    the first open batch it can share a unit with."""
    batches = []
    run = []  # open batches of the run: (members, infos)

    def close_run():
        for members_of, infos_of in run:
            batches.append(ordered(members_of, infos_of))
        run.clear()

    for member in sorted(members):
        info = cache.scan(os.path.join(root, member))
        if run and os.path.dirname(member) != os.path.dirname(run[0][0][0]):
            close_run()
        if info.leaky_macros:
            batches.append([member])
            continue
        for members_of, infos_of in run:
            if (len(members_of) < 2 * batch_size and not any(conflicts(earlier, info) for earlier in infos_of)
                    and ordered(members_of + [member], infos_of + [info]) is not None):
                members_of.append(member)
                infos_of.append(info)
                break
        else:
            run.append(([member], [info]))
        if cut_here(member, batch_size):
            close_run()
    close_run()
    return batches


class ScanCache:
    """Scans of earlier runs, kept by path, size and modification time (and
    the version of this script)."""

    def __init__(self, path):
        self.path = path
        self.entries = {}
        self.changed = False
        # A scan of another version of this script does not count.
        with open(__file__, 'rb') as handle:
            self.version = hashlib.md5(handle.read()).hexdigest()
        try:
            with open(path, encoding='utf-8') as handle:
                saved = json.load(handle)
            if saved.get('version') == self.version:
                self.entries = saved['entries']
        except (OSError, ValueError, KeyError, AttributeError):
            pass

    def scan(self, source):
        stat = os.stat(source)
        key = '%d:%d' % (stat.st_size, stat.st_mtime_ns)
        entry = self.entries.get(source)
        if entry and entry.get('key') == key:
            info = SourceInfo()
            for field in ('names', 'tokens', 'directives', 'leaky_macros'):
                setattr(info, field, set(entry[field]))
            return info
        info = scan(source)
        self.entries[source] = {'key': key, 'names': sorted(info.names), 'tokens': sorted(info.tokens),
                                'directives': sorted(info.directives), 'leaky_macros': sorted(info.leaky_macros)}
        self.changed = True
        return info

    def save(self):
        if self.changed:
            with open(self.path, 'w', encoding='utf-8') as handle:
                json.dump({'version': self.version, 'entries': self.entries}, handle)


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as handle:
            if handle.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, 'w', encoding='utf-8') as handle:
        handle.write(text)


def write_target(root, name, folder, members, batch_size, cache):
    os.makedirs(folder, exist_ok=True)
    written = []
    for batch in make_batches(root, members, batch_size, cache):
        if len(batch) == 1:
            # Alone: compiled as itself (its own name in messages, and the
            # compiler cache's entry of the plain build).
            written.append(os.path.join(root, batch[0]))
            continue
        path = os.path.join(folder, os.path.splitext(batch[0])[0].replace('/', '_') + '.cpp')
        text = '// Generated: one batch of sources compiled as one unit.\n'
        text += ''.join('#include "%s"\n' % member for member in batch)
        write_if_changed(path, text)
        written.append(path)
    for entry in os.listdir(folder):
        path = os.path.join(folder, entry)
        if path not in written and entry.endswith('.cpp'):
            os.remove(path)
    return ['%s %s' % (name, path) for path in written]


# Pairs of files and whether they may share a unit (the first written first).
SELF_TEST_PAIRS = [
    ('same helper in two anonymous namespaces',
     'namespace {\nint Helper() { return 1; }\n}\n', 'namespace {\nint Helper() { return 2; }\n}\n', False),
    ('a static function and a later call of that name',
     'static int Count(int a) { return a; }\n', 'int Use() { return Count(2.5); }\n', False),
    ('a later file defines a name the earlier one calls',
     'int Use() { return Trim(1); }\n', 'namespace {\nlong Trim(long a) { return a; }\n}\n', False),
    ('namespace-scope constants', 'constexpr int kSize = 4;\n', 'const char* const kSize = "x";\n', False),
    ('a function pointer variable', 'namespace {\nvoid (*g_release)(int) = nullptr;\n}\n',
     'void Free() { g_release(1); }\n', False),
    ('enumerators of an unscoped enum', 'namespace {\nenum Kind { kNone, kLine };\n}\n',
     'int kLine = 3;\n', False),
    ('a type defined in a source', 'struct Registrar { Registrar() {} } s_a;\n',
     'struct Registrar { int b; };\n', False),
    ('a variable after a class body', 'namespace {\nstruct A { int x; } s_state;\n}\n',
     'int Get() { return s_state; }\n', False),
    ('a using-declaration', 'using std::chrono::milliseconds;\n', 'int milliseconds = 1;\n', False),
    ('an alias', 'using Table = int;\n', 'struct Table {};\n', False),
    ('member functions and own names apart',
     'namespace {\nint HelperA() { return 1; }\n}\nint CFoo::Bar() { return HelperA(); }\n',
     'namespace {\nint HelperB() { return 2; }\n}\nint CFoo::Baz() { return HelperB(); }\n', True),
    ('names only in comments and strings', 'namespace {\nint Helper() { return 1; } // Other\n}\n',
     '/* Helper */ const char* Text() { return "Helper"; }\nconst char* Raw() { return R"x(Helper)x"; }\n', True),
    ('a macro call at namespace scope', 'TEST(Suite, One) {}\n', 'TEST(Suite, Two) {}\n', True),
    ('a using-directive the later file makes too', 'using namespace fixtures;\nint A();\n',
     'using namespace fixtures;\nint B();\n', True),
    ('a using-directive written last', 'using namespace fixtures;\nint A();\n', 'int B();\n', True),
    ('a macro left defined', '#define LIMIT 3\nint A();\n', 'int B();\n', False),
    ('a macro undefined again', '#define LIMIT 3\nint A();\n#undef LIMIT\n', 'int B();\n', True),
    ('a second declarator', 'namespace {\nconstexpr unsigned kKeyUp = 0x26, kKeyDown = 0x28;\n}\n',
     'int Key() { return kKeyDown; }\n', False),
    ('after a macro call without a semicolon', 'IMPLEMENT_SERIAL(CA, CBase, 0)\nnamespace {\nint kHeight = 5;\n}\n',
     'int H() { return kHeight; }\n', False),
    ('a helper named in capitals', 'namespace {\nint I32(const char* p) { return *p; }\n}\n',
     'int I32(const char* p, int at);\n', False),
    ('a function after one with a default argument',
     'namespace {\nbool Pump(int ms = 20) { return ms > 0; }\nint Deliver(int* d) { return *d; }\n}\n',
     'int Deliver(long d);\n', False),
    ('locals of functions and classes', 'int A() { int kSize = 1; return kSize; }\n',
     'struct B { static const int kSize = 2; };\n', True),
]


def self_test():
    """Files that declare or use each other's own names never share a batch;
    others do; adding a file changes the batch of its run only (which its
    own hash may cut in two)."""
    failures = 0

    class Scanner:
        def scan(self, path):
            return scan(path)

    with tempfile.TemporaryDirectory() as root:
        for index, (title, first, second, together) in enumerate(SELF_TEST_PAIRS):
            names = []
            for letter, text in (('a', first), ('b', second)):
                names.append('case%d/%s.cpp' % (index, letter))
                os.makedirs(os.path.join(root, 'case%d' % index), exist_ok=True)
                with open(os.path.join(root, names[-1]), 'w', encoding='utf-8') as handle:
                    handle.write(text)
            batches = make_batches(root, names, 1000, Scanner())
            if (len(batches) == 1) != together:
                print('unity-batches self-test: %s: %s' % (title, batches))
                failures += 1
        folder = os.path.join(root, 'many')
        os.makedirs(folder)
        names = []
        for index in range(60):
            names.append('many/F%02d.cpp' % index)
            with open(os.path.join(root, names[-1]), 'w', encoding='utf-8') as handle:
                handle.write('int F%02d() { return %d; }\n' % (index, index))
        before = make_batches(root, names, 6, Scanner())
        with open(os.path.join(folder, 'F30a.cpp'), 'w', encoding='utf-8') as handle:
            handle.write('int F30a() { return 0; }\n')
        after = make_batches(root, names + ['many/F30a.cpp'], 6, Scanner())
        # The new file's run may split where the file's own hash cuts it.
        changed = sorted(m for batch in after if batch not in before for m in batch if m != 'many/F30a.cpp')
        if len(before) < 5 or changed not in before:
            print('unity-batches self-test: adding one file changed %s of %s' % (changed, before))
            failures += 1
    if failures == 0:
        print('unity-batches self-test: %d pairs and the added file batched as expected' % len(SELF_TEST_PAIRS))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root')
    parser.add_argument('--batch', type=int, default=10)
    parser.add_argument('--cache')
    parser.add_argument('--self-test', action='store_true')
    parser.add_argument('manifest', nargs='?')
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if not (args.root and args.cache and args.manifest):
        parser.error('--root, --cache and a manifest are needed')
    cache = ScanCache(args.cache)
    targets = []
    with open(args.manifest, encoding='utf-8') as handle:
        for line in handle:
            words = line.split()
            if words and words[0] == 'target':
                targets.append((words[1], words[2], []))
            elif words and words[0] == 'source':
                targets[-1][2].append(words[1])
    lines = []
    for name, folder, members in targets:
        lines += write_target(args.root, name, folder, members, max(1, args.batch), cache)
    cache.save()
    print('\n'.join(lines))
    return 0


if __name__ == '__main__':
    sys.exit(main())
