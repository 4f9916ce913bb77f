#!/usr/bin/env python3
"""Checks that the two maps of the source tree name every folder.

README.md ("For maintainers") and DEVELOPING.md ("Folder map") each hold a
table of folders. Every folder of the repository's top level and every
folder under app/ must be named in a row of both, as `name/` in backticks, so that a
new folder (app/lab/, say) cannot be left out of one of them. Prints what is
missing where and exits 1, else says so and exits 0.

    scripts/folder-maps.py [ROOT]
"""
import pathlib
import re
import sys

# Not part of the sources: build folders and the version control's own.
SKIPPED = re.compile(r"^(\.git|build.*|\.cache)$")
NAMED = re.compile(r"`([^`\s]+/)`")


def section(text, title):
    """The lines of the Markdown section `title`, up to the next one of its level or above."""
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.lstrip("#").strip() == title and line.startswith("#"):
            level = len(line) - len(line.lstrip("#"))
            rest = []
            for later in lines[i + 1:]:
                if later.startswith("#") and len(later) - len(later.lstrip("#")) <= level:
                    break
                rest.append(later)
            return rest
    return []


def table_names(lines):
    """The folders a table's rows name."""
    names = set()
    for line in lines:
        if line.startswith("|"):
            names.update(NAMED.findall(line))
    return names


def folders(root):
    found = []
    for path in sorted(root.iterdir()):
        if path.is_dir() and not SKIPPED.match(path.name):
            found.append(path.name + "/")
    for path in sorted((root / "app").iterdir()):
        if path.is_dir():
            found.append("app/" + path.name + "/")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    maps = {
        "README.md (For maintainers)": table_names(section((root / "README.md").read_text(), "For maintainers")),
        "DEVELOPING.md (Folder map)": table_names(section((root / "DEVELOPING.md").read_text(), "Folder map")),
    }
    missing = False
    for name, named in maps.items():
        if not named:
            print(f"{name}: no table of folders found")
            missing = True
            continue
        for folder in folders(root):
            if folder not in named:
                print(f"{name} does not name {folder}")
                missing = True
    if not missing:
        print("both maps name every folder")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
