#!/usr/bin/env python3
"""Master page's counting area of ui/dialog.ui: groupBox_2 and its 64 label/count rows.

Sixty-four rows of near-identical XML are where a hand edit slips; the rest of the master page is
one of a kind and stays hand-made in the form. The region lies between
<!-- master counting area --> and <!-- end of master counting area -->.

    python3 tools/gen_master_rows.py            print the region
    python3 tools/gen_master_rows.py --check    diff it against ui/dialog.ui (the suite runs this)
    python3 tools/gen_master_rows.py --write    rewrite the region in ui/dialog.ui

A form path after the options replaces ui/dialog.ui.
"""

import sys

# tools/ has no ignore rule for a __pycache__, and one would show in every checkout's status
sys.dont_write_bytecode = True
import formxml  # noqa: E402

REGION = "master counting area"
WHITE = "background-color: rgb(255, 255, 255);"

# column splitter number and the offset that turns row n into its row splitter's number
COLUMNS = [(29, 12), (30, 14), (47, 15), (64, 16)]


def label_name(n):
    return "Master_Lab_S1" if n == 1 else "label_%d" % (n + 20)


def label_text(n):
    # two places for the number keep the 64 captions one width
    return " 从机%2d：" % n


def row(x, n):
    with x.widget("QSplitter", "splitter_%d" % (n + COLUMNS[(n - 1) // 16][1])):
        x.orientation("Horizontal")
        with x.widget("QLabel", label_name(n)):
            x.string("text", label_text(n))
        with x.widget("QLineEdit", "Master_LEdit_S%d" % n):
            x.style(WHITE)


def block(x):
    with x.widget("QGroupBox", "groupBox_2"):
        x.geometry(310, 10, 501, 461)
        x.string("title", "计数区")
        with x.widget("QSplitter", "splitter_81"):
            x.geometry(0, 20, 501, 441)
            x.orientation("Horizontal")
            for c, (number, _) in enumerate(COLUMNS):
                with x.widget("QSplitter", "splitter_%d" % number):
                    x.orientation("Vertical")
                    for n in range(c * 16 + 1, c * 16 + 17):
                        row(x, n)


if __name__ == "__main__":
    sys.exit(formxml.run(REGION, block, __doc__))
