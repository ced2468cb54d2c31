#!/usr/bin/env python3
"""Holds src/ to its rooms, from the code's own includes.

Each room is a folder of src/; a room includes only itself and rooms below
it, and no two files include each other, directly or through others (a
header and its source count as one). The notes' reading of the markers uses
no mark, fix or table, and the formats know only that reading of the notes.

    scripts/check_rooms.py           checks; exits 1 on a fault, naming it
    scripts/check_rooms.py --list    also lists each room's includes and lines
"""

import os
import re
import sys

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")

# Each room and the rooms it may include.
ROOMS = {
    "html": set(),
    "timecode": set(),
    "notes": {"timecode", "html"},
    "formats": {"notes", "timecode"},
    "app": {"formats", "notes", "timecode"},
}
# The one reading of the notes: what the formats may use of them, and what
# must not use the marks, the fixes or the tables.
READING = {"notes/note_lines", "notes/marker_reading"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def units():
    """Each file of src/ by its unit, room/stem, with the units it includes."""
    found = {}
    lines = {}
    for room in sorted(os.listdir(SRC)):
        folder = os.path.join(SRC, room)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                text = f.read()
            unit = room + "/" + stem
            lines.setdefault(room, 0)
            lines[room] += text.count("\n")
            edges = found.setdefault(unit, set())
            for header in INCLUDE.findall(text):
                if "/" not in header:
                    header = room + "/" + header  # beside the file that includes it
                if not os.path.isfile(os.path.join(SRC, header)):
                    continue  # generated, such as a moc file
                target = os.path.splitext(header)[0]
                if target != unit:
                    edges.add(target)
    return found, lines


def cycles(graph):
    """The groups of units that reach each other (Tarjan's algorithm)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    groups = []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def reach(graph, start):
    seen = set()
    todo = [start]
    while todo:
        v = todo.pop()
        for w in graph.get(v, ()):
            if w not in seen:
                seen.add(w)
                todo.append(w)
    return seen


def main():
    graph, lines = units()
    faults = []
    for group in cycles(graph):
        faults.append("these include each other: " + ", ".join(group))
    room_of = lambda unit: unit.split("/")[0]
    for unit, edges in sorted(graph.items()):
        room = room_of(unit)
        if room not in ROOMS:
            faults.append(f"{unit}: its room, {room}/, is no room of the layout")
            continue
        for target in sorted(edges):
            other = room_of(target)
            if other != room and other not in ROOMS[room]:
                faults.append(f"{unit} includes {target}: {room}/ may not include {other}/")
            if room == "formats" and other == "notes" and target not in READING:
                faults.append(f"{unit} includes {target}: a format uses the notes' reading alone")
    for unit in sorted(READING):
        used = reach(graph, unit) - READING
        wrong = sorted(u for u in used if room_of(u) == "notes")
        if wrong:
            faults.append(f"{unit} reaches {', '.join(wrong)}: the reading uses no mark or fix")

    if "--list" in sys.argv:
        for room in ROOMS:
            used = set()
            for unit, edges in graph.items():
                if room_of(unit) == room:
                    used |= {room_of(t) for t in edges} - {room}
            print(f"{room}/ ({lines.get(room, 0)} lines) includes: "
                  + (", ".join(sorted(used)) or "nothing of ours"))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
