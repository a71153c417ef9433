#!/usr/bin/env python3
"""Fails when a test's leak report holds a direct leak of memory that our own code allocated.

The sanitizer runs report leaks without failing on them (the exit code is left alone), and this
reads what ctest kept of every test's output (Testing/Temporary/LastTest.log). A leak counts as
ours when a frame of its allocation stack, past the allocator itself, lies in a source file of
this checkout (src/, tests/, tools/ or moc's output of them). Qt keeps images and textures of its
pixmap cache in a per-thread store that it never frees at exit; those stacks end inside Qt, whose
libraries carry no frame pointers, and are not ours. What that store still holds of ours (an image
response in flight at exit) is reachable only from it: an indirect leak, reported, not counted.
scripts/sanitizers/our_leaks.py LOG
"""
import re
import sys

# A symbolized frame of a C++ source outside the system's headers and libraries.
OURS = re.compile(r"\s(?!/usr/)\S*\.(?:cpp|h)(?::\d+)+\s*$")
FRAME = re.compile(r"^\s+#(\d+) ")


def leaks(text):
    """(test, report) of each leak of ours; blocks start at a line's first column."""
    test = "?"
    for block in re.split(r"\n(?=\S)", text):
        head = re.match(r"\d+/\d+ Testing: (\S+)", block)
        if head:
            test = head.group(1)
        if not block.startswith("Direct leak of "):
            continue
        frames = [l for l in block.split("\n")[1:] if FRAME.match(l)]
        if any(OURS.search(l) for l in frames if int(FRAME.match(l).group(1)) > 0):
            yield test, block.strip()


def main():
    text = open(sys.argv[1], errors="replace").read()
    found = list(leaks(text))
    for test, block in found[:20]:
        print(f"{test}: {block}\n", file=sys.stderr)
    if found:
        tests = sorted({t for t, _ in found})
        print(f"leaks: {len(found)} leak(s) allocated by our code, in {', '.join(tests)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
