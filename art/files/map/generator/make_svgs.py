#!/usr/bin/env python3
"""Writes the SVG sources of the level map, shop, help and digit pictures.

This script is the source of the SVGs under art/files/{map,shop,help,digits}/:
change a picture here, run scripts/art, look at the result and commit the SVGs.
A test (scripts/art --check) fails when the committed SVGs differ from it.
Output is deterministic (the sky's stars come from a fixed seed)."""
import sys

sys.dont_write_bytecode = True

import digits  # noqa: E402
import helppicture  # noqa: E402
import levelmap  # noqa: E402
import shop  # noqa: E402

if __name__ == "__main__":
    digits.main()
    levelmap.main()
    shop.main()
    helppicture.main()
