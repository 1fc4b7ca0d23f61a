"""Form XML writer and command line shared by the form generators in tools/.

Each generator owns one region of ui/dialog.ui, the lines between two comment markers

    <!-- NAME -->
    ...
    <!-- end of NAME -->

and describes that region through Writer. The form stays what the build reads; the markers are
plain XML comments, which uic skips. All generators take the same arguments:

    python3 tools/GENERATOR.py [FORM]           print the region as the generator makes it
    python3 tools/GENERATOR.py --check [FORM]   exit 1 with a diff when the form's region differs
    python3 tools/GENERATOR.py --write [FORM]   put the generated region between the markers

FORM defaults to ui/dialog.ui of this checkout. The region is indented as deep as its begin
marker, so a region moved into another widget keeps lining up with its neighbours.
"""

import argparse
import difflib
import os
import sys
from contextlib import contextmanager

FORM = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "ui", "dialog.ui")


def escape(text):
    # what element text needs; xml.sax.saxutils does the same but pulls in half of urllib
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class FormError(Exception):
    pass


class Writer:
    """Form XML as the form editor saves it: one element per line, one blank per level."""

    def __init__(self, depth=0):
        self.lines = []
        self.depth = depth

    def line(self, text):
        self.lines.append(" " * self.depth + text)

    @contextmanager
    def element(self, opening, closing):
        self.line(opening)
        self.depth += 1
        yield
        self.depth -= 1
        self.line(closing)

    def widget(self, cls, name):
        return self.element(f'<widget class="{cls}" name="{name}">', "</widget>")

    def item(self):
        return self.element("<item>", "</item>")

    def items(self, bodies):
        """A layout's children: each of `bodies` writes what one <item> holds."""
        for body in bodies:
            with self.item():
                body(self)

    @contextmanager
    def layout(self, cls, name, margins=None, spacing=6):
        with self.element(f'<layout class="{cls}" name="{name}">', "</layout>"):
            self.number("spacing", spacing)
            # Without margins of its own a layout takes the form's layoutdefault.
            if margins is not None:
                for side in ("leftMargin", "topMargin", "rightMargin", "bottomMargin"):
                    self.number(side, margins)
            yield

    @contextmanager
    def holder(self, name, cls, layout_name, geometry=None):
        """A bare QWidget that only carries a layout, as the form editor makes for "Lay out"
        on loose widgets; its layout sits flush with the holder's edges."""
        with self.widget("QWidget", name):
            if geometry:
                self.geometry(*geometry)
            with self.layout(cls, layout_name, margins=0):
                yield

    def prop(self, name, value_line):
        with self.element(f'<property name="{name}">', "</property>"):
            self.line(value_line)

    def string(self, name, value, notr=False):
        attr = ' notr="true"' if notr else ""
        self.prop(name, f"<string{attr}>{escape(value)}</string>" if value else f"<string{attr}/>")

    def style(self, sheet):
        # Style sheets are not for translators.
        self.string("styleSheet", sheet, notr=True)

    def number(self, name, value):
        self.prop(name, f"<number>{value}</number>")

    def enum(self, name, value):
        self.prop(name, f"<enum>{value}</enum>")

    def orientation(self, which):
        self.enum("orientation", f"Qt::{which}")

    def geometry(self, x, y, w, h):
        with self.element('<property name="geometry">', "</property>"):
            with self.element("<rect>", "</rect>"):
                self.line(f"<x>{x}</x>")
                self.line(f"<y>{y}</y>")
                self.line(f"<width>{w}</width>")
                self.line(f"<height>{h}</height>")

    @contextmanager
    def page(self, name, title):
        """A tab widget's page; its title is an attribute of the page, not a property."""
        with self.widget("QWidget", name):
            with self.element('<attribute name="title">', "</attribute>"):
                self.line(f"<string>{escape(title)}</string>")
            yield

    def zorder(self, name):
        self.line(f"<zorder>{name}</zorder>")


def nested(cls, name, bodies):
    """A body for Writer.items that writes a layout holding `bodies`."""
    def body(w):
        with w.layout(cls, name):
            w.items(bodies)
    return body


def markers(region):
    return f"<!-- {region} -->", f"<!-- end of {region} -->"


def find_region(lines, region):
    """Index of the begin and end marker lines; a missing or doubled marker is an error rather
    than an empty region, so a lost marker cannot make the check pass on nothing."""
    begin, end = markers(region)
    starts = [i for i, text in enumerate(lines) if text.strip() == begin]
    stops = [i for i, text in enumerate(lines) if text.strip() == end]
    if len(starts) != 1 or len(stops) != 1:
        raise FormError(f"expected one '{begin}' and one '{end}', found {len(starts)} and {len(stops)}")
    if stops[0] < starts[0]:
        raise FormError(f"'{end}' comes before '{begin}'")
    return starts[0], stops[0]


def regenerated(region, build, lines):
    """The form's lines with the region between the markers replaced by what `build` writes."""
    start, stop = find_region(lines, region)
    marker = lines[start]
    w = Writer(len(marker) - len(marker.lstrip(" ")))
    build(w)
    return lines[:start + 1] + w.lines + lines[stop:], w.lines


def run(region, build, description, argv=None):
    parser = argparse.ArgumentParser(description=description,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--check", action="store_true", help="compare the form's region with the generated one")
    mode.add_argument("--write", action="store_true", help="replace the form's region with the generated one")
    parser.add_argument("form", nargs="?", default=FORM, help="form file (default: ui/dialog.ui)")
    args = parser.parse_args(argv)
    shown = os.path.relpath(FORM) if args.form == FORM else args.form
    script = "tools/" + os.path.basename(sys.argv[0])

    try:
        # newline="" keeps the file's bytes outside the region exactly as they were
        with open(args.form, encoding="utf-8", newline="") as f:
            lines = f.read().split("\n")
        fixed, block = regenerated(region, build, lines)
    except (OSError, UnicodeDecodeError, FormError) as e:
        print(f"{shown}: {region}: {e}", file=sys.stderr)
        return 2

    if args.check:
        if fixed == lines:
            return 0
        # whole files, so that the hunks carry the form's own line numbers
        diff = difflib.unified_diff([text + "\n" for text in lines], [text + "\n" for text in fixed],
                                    shown, f"{script} ({region})", n=2)
        sys.stderr.writelines(diff)
        print(f"{shown}: the {region} is not what {script} makes: move the change into the script "
              f"and run it with --write", file=sys.stderr)
        return 1
    if args.write:
        if fixed != lines:
            # Untouched when already current, so the build does not rerun uic for nothing.
            with open(args.form, "w", encoding="utf-8", newline="") as f:
                f.write("\n".join(fixed))
        return 0
    sys.stdout.write("\n".join(block) + "\n")
    return 0
