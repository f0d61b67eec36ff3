#!/usr/bin/env python3
"""Checks that the game's folders include only the folders below them.

The floors and the allowed exceptions are read from the "Game folders and their floors" section
of docs/architecture.md, the one place they are written down: a floor table (floor number, the
folders on it) and an exceptions table (a file, the folder it may include anyway, why). Every
quoted #include in src/game that reaches another game folder is judged: a folder may include its
own files and the folders on lower floors; folders on one floor don't include each other.

  game_floors.py --root DIR            check; exit 1 naming file and line of each wrong arrow
  game_floors.py --root DIR --arrows   print the folder -> folder arrows with counts, and cycles
  game_floors.py --self-test           check the checker on small trees of its own
"""

import argparse
import re
import sys
import tempfile
from collections import defaultdict
from pathlib import Path

TOP = "(top level)"  # the files directly in src/game
SECTION = "## Game folders and their floors"
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
CODE = re.compile(r"`([^`]+)`")


class DocError(Exception):
    pass


def read_floors(doc: Path):
    """Returns ({folder: floor}, [(file, folder, reason)]) from the floors section of `doc`."""
    try:
        text = doc.read_text(encoding="utf-8")
    except OSError as e:
        raise DocError(f"{doc}: can't read it ({e.strerror})")
    start = text.find(SECTION)
    if start < 0:
        raise DocError(f'{doc}: no section "{SECTION[3:]}"')
    section = text[start + len(SECTION):]
    end = re.search(r"^## ", section, re.MULTILINE)
    if end:
        section = section[: end.start()]

    floors, exceptions, table = {}, [], None
    for number, line in enumerate(section.splitlines(), 1):
        if line.startswith("#"):
            table = "exceptions" if "Exceptions" in line else ("floors" if "Floors" in line else None)
            continue
        if not line.startswith("|") or re.match(r"^\|[\s|:-]+$", line):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if table == "floors" and cells and cells[0].isdigit():
            for name in CODE.findall(cells[1] if len(cells) > 1 else ""):
                if name in floors:
                    raise DocError(f"{doc}: floors table: `{name}` stands on two floors")
                floors[name] = int(cells[0])
        elif table == "exceptions" and len(cells) >= 3:
            names = [CODE.findall(c) for c in cells[:2]]
            if not names[0] or not names[1]:
                continue  # the header row
            exceptions.append((names[0][0], names[1][0], cells[2]))
    if not floors:
        raise DocError(f"{doc}: the floors section has no floor table")
    for file, folder, _ in exceptions:
        if folder not in floors:
            raise DocError(f"{doc}: exception `{file}` -> `{folder}`: `{folder}` is on no floor")
    return floors, exceptions


def folder_of(path: Path, game: Path) -> str:
    rel = path.relative_to(game)
    return rel.parts[0] if len(rel.parts) > 1 else TOP


def arrows(game: Path):
    """Yields (file, line number, from folder, to folder, included path) for each include of
    another game folder; the file is relative to src/game."""
    for path in sorted(game.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        source = folder_of(path, game)
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            included = m.group(1)
            if included.startswith("game/"):
                target_path = game / included[len("game/"):]
            else:
                # A path relative to the file is still an arrow when it lands in another folder.
                target_path = (path.parent / included).resolve()
                if not target_path.exists() or game.resolve() not in target_path.parents:
                    continue
                target_path = game / target_path.relative_to(game.resolve())
            target = folder_of(target_path, game)
            if target != source:
                yield path.relative_to(game).as_posix(), number, source, target, included


def check(root: Path) -> int:
    game = root / "src" / "game"
    floors, exceptions = read_floors(root / "docs" / "architecture.md")
    allowed = {(file, folder) for file, folder, _ in exceptions}
    used = set()
    faults = []
    folders = {p.name for p in game.iterdir() if p.is_dir()} | {TOP}
    for folder in sorted(folders - floors.keys()):
        faults.append(f"src/game/{folder}: a game folder on no floor; give it one in docs/architecture.md")
    for file, number, source, target, included in arrows(game):
        if source not in floors or target not in floors:
            continue  # named above
        if floors[target] < floors[source]:
            continue
        if (file, target) in allowed:
            used.add((file, target))
            continue
        where = "above" if floors[target] > floors[source] else "on the same floor as"
        faults.append(
            f'src/game/{file}:{number}: includes "{included}", but {target} (floor {floors[target]}) stands '
            f"{where} {source} (floor {floors[source]}); turn the arrow round or list it as an exception in "
            "docs/architecture.md")
    for file, folder, _ in exceptions:
        if (file, folder) not in used:
            print(f"note: the exception src/game/{file} -> {folder} is no longer needed; it can leave the list")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the game's floors")
        return 1
    print(f"every include in src/game keeps to the floors ({len(used)} listed exception(s) in use)")
    return 0


def print_arrows(root: Path) -> int:
    game = root / "src" / "game"
    counts = defaultdict(int)
    for _, _, source, target, _ in arrows(game):
        counts[(source, target)] += 1
    print("| from | to | includes |")
    print("|---|---|---|")
    for (source, target), n in sorted(counts.items()):
        print(f"| {source} | {target} | {n} |")
    print(f"{len(counts)} folder pairs, {sum(counts.values())} includes")
    # Pairs that include each other, then the folders caught in a longer circle.
    pairs = sorted({tuple(sorted(p)) for p in counts if (p[1], p[0]) in counts})
    for a, b in pairs:
        print(f"cycle: {a} <-> {b} ({counts[(a, b)]} / {counts[(b, a)]})")
    for group in strongly_connected(counts):
        if len(group) > 1:
            print("circle through: " + ", ".join(sorted(group)))
    return 0


def strongly_connected(edges):
    graph = defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
        graph.setdefault(b, set())
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = set()
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.add(w)
                if w == v:
                    break
            groups.append(group)

    for v in list(graph):
        if v not in index:
            visit(v)
    return groups


SELF_TEST_DOC = """# x

## Game folders and their floors

### Floors

| floor | folders |
|---|---|
| 3 | `(top level)` |
| 2 | `high` |
| 1 | `low`, `side` |

### Exceptions

| file | may include | why |
|---|---|---|
| `low/allowed.cpp` | `high` | a rule of the game |
| `low/gone.cpp` | `high` | no longer needed |

## Next section

| 1 | `ignored` |
"""


def self_test() -> int:
    cases = [
        # (what, {file: text}, expected exit code, text the output must hold)
        ("a downward include passes", {"high/a.cpp": '#include "game/low/b.h"\n', "low/b.h": ""}, 0, "keeps to the floors"),
        ("an upward include fails with file and line",
         {"low/b.cpp": '// x\n#include "game/high/a.h"\n', "high/a.h": ""}, 1, 'src/game/low/b.cpp:2: includes "game/high/a.h", but high (floor 2) stands above low'),
        ("a folder beside its own floor fails", {"low/b.cpp": '#include "game/side/c.h"\n', "side/c.h": ""}, 1, "side (floor 1) stands on the same floor as low"),
        ("a folder includes its own files, by either path",
         {"low/b.cpp": '#include "game/low/c.h"\n#include "c.h"\n#include <string>\n', "low/c.h": ""}, 0, "keeps to the floors"),
        ("a listed exception passes", {"low/allowed.cpp": '#include "game/high/a.h"\n', "high/a.h": ""}, 0, "1 listed exception"),
        ("an exception is for its own file only",
         {"low/other.cpp": '#include "game/high/a.h"\n', "high/a.h": ""}, 1, "src/game/low/other.cpp:1"),
        ("a relative include is judged by where it lands",
         {"low/b.cpp": '#include "../high/a.h"\n', "high/a.h": ""}, 1, "src/game/low/b.cpp:1"),
        ("an angle include counts too", {"low/b.cpp": "#include <game/high/a.h>\n", "high/a.h": ""}, 1, "low/b.cpp:1"),
        ("a folder on no floor fails", {"new/a.cpp": "", "low/b.h": ""}, 1, "src/game/new: a game folder on no floor"),
        ("the top-level files may include everything",
         {"library.cpp": '#include "game/high/a.h"\n', "high/a.h": ""}, 0, "keeps to the floors"),
        ("an unused exception is only a note", {"low/b.h": ""}, 0, "low/gone.cpp -> high is no longer needed"),
    ]
    failed = 0
    for what, files, expected, needle in cases:
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            (root / "docs").mkdir()
            (root / "docs" / "architecture.md").write_text(SELF_TEST_DOC, encoding="utf-8")
            for name in ("high", "low", "side"):
                (root / "src" / "game" / name).mkdir(parents=True)
            for name, text in files.items():
                path = root / "src" / "game" / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            out = _captured(lambda: check(root))
            if out[0] != expected or needle not in out[1]:
                failed += 1
                print(f"FAILED: {what}: exit {out[0]} (wanted {expected}), output:\n{out[1]}")
    for what, doc, needle in [
        ("a doc without the section", "# nothing\n", "no section"),
        ("a folder on two floors", SELF_TEST_DOC.replace("`low`, `side`", "`low`, `high`"), "`high` stands on two floors"),
        ("an exception into no floor", SELF_TEST_DOC.replace("| `high` | a rule", "| `nowhere` | a rule"), "`nowhere` is on no floor"),
    ]:
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "architecture.md"
            path.write_text(doc, encoding="utf-8")
            try:
                read_floors(path)
                failed += 1
                print(f"FAILED: {what}: read without a complaint")
            except DocError as e:
                if needle not in str(e):
                    failed += 1
                    print(f"FAILED: {what}: {e}")
    print("self-test: " + ("all cases hold" if not failed else f"{failed} case(s) failed"))
    return 1 if failed else 0


def _captured(run):
    import contextlib
    import io

    buffer = io.StringIO()
    with contextlib.redirect_stdout(buffer):
        code = run()
    return code, buffer.getvalue()


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[2])
    parser.add_argument("--arrows", action="store_true", help="print the arrows between game folders")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    try:
        if args.self_test:
            return self_test()
        if args.arrows:
            return print_arrows(args.root)
        return check(args.root)
    except DocError as e:
        print(e)
        return 1


if __name__ == "__main__":
    sys.exit(main())
