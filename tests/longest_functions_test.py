#!/usr/bin/env python3
"""Checks scripts/longest-functions on a source whose function lengths are known."""

import pathlib
import runpy
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "scripts" / "longest-functions"

SOURCE = r'''#include <string>
#define BRACE {
namespace game {
// void notAFunction() {
class Box {
  public:
    int width() const { return w_; }
  private:
    int w_ = 0;
};

int Box2::area(int a,
               int b) {
    const char* text = "} not the end {";
    const char brace = '}';
    auto twice = [](int x) {
        return 2 * x;
    };
    /* } nor here { */
    if (a > b) {
        return twice(a);
    }
    return b;
}
}  // namespace game

static const int kTable[] = {1, 2, 3};

void last() {
}
'''

# name, first line, length in lines
EXPECTED = [
    ("Box2::area", 12, 13),
    ("last", 29, 2),
    ("width", 7, 1),
]


def main():
    # The script has no .py ending, so it is run as a module by path: its
    # functions come back in the namespace it defines.
    script = runpy.run_path(str(SCRIPT), run_name="longest_functions")
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "Sample.cpp"
        path.write_text(SOURCE)
        found = sorted(script["functions"](path), key=lambda f: (-f[0], f[3]))
    got = [(name, start, lines) for lines, name, _, start in found]
    if got != EXPECTED:
        print(f"expected {EXPECTED}\n     got {got}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
