#!/usr/bin/env python3
"""Lists the circles of includes between the units of the layers.

A unit is a header with its source file (app/Principal.h and app/Principal.cpp
are one unit). Unit A points to unit B when a file of A includes a header of B
("#include "app/B.h""). A circle is a set of two or more units that all reach
each other. The folders given are looked at together, so a circle through
two layers shows too. Prints each circle and exits 1 when there is one, else
says so and exits 0.

    scripts/include-circles.py                 every layer
    scripts/include-circles.py app [pdf ...]   the folders named
"""
import pathlib
import re
import sys

LAYERS = ["platform", "assessment", "pdf", "report", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units(root, folders):
    graph = {}
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            unit = str(path.relative_to(root).with_suffix(""))
            targets = graph.setdefault(unit, set())
            for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                target = str(pathlib.Path(name).with_suffix(""))
                if target != unit and (root / name).exists():
                    targets.add(target)
    return graph


def circles(graph):
    # Tarjan's strongly connected components, iteratively.
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in graph:
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    component = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        component.append(member)
                        if member == node:
                            break
                    if len(component) > 1:
                        found.append(sorted(component))
                continue
            if child not in index:
                index[child] = low[child] = counter
                counter += 1
                stack.append(child)
                on_stack.add(child)
                work.append((child, iter(sorted(graph.get(child, ())))))
            elif child in on_stack:
                low[node] = min(low[node], index[child])
    return found


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    folders = sys.argv[1:] or LAYERS
    found = circles(units(root, folders))
    for component in found:
        print("circle: " + " <-> ".join(component))
    if not found:
        print("no circle of includes in " + ", ".join(folders))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
