#!/usr/bin/env python3
"""Writes the SVG sources of the level map, shop, help and digit pictures.

The SVGs under art/files/{map,shop,help,digits}/ are the committed sources the build
renders; this script is how they were drawn. Change a picture here, run
`python3 art/files/map/generator/make_svgs.py`, look at the result and commit the SVGs.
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
