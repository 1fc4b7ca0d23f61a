#!/usr/bin/env python3
"""Prints the master page's counting area (groupBox_2 and its 64 rows) as form XML.

The output is pasted into ui/dialog.ui by hand, right after the opening of the "Master" widget;
the form stays the source the build uses. Run: python3 tools/gen_master_rows.py
"""

INDENT = "    "  # children of "Master" sit four blanks deep in dialog.ui

# column splitter number and the offset that turns row n into its row splitter's number
COLUMNS = [(29, 12), (30, 14), (47, 15), (64, 16)]


def label_name(n):
    return "Master_Lab_S1" if n == 1 else "label_%d" % (n + 20)


def label_text(n):
    return " 从机%2d：" % n


def rect(x, y, w, h, pad):
    return [
        pad + '<property name="geometry">',
        pad + " <rect>",
        pad + "  <x>%d</x>" % x,
        pad + "  <y>%d</y>" % y,
        pad + "  <width>%d</width>" % w,
        pad + "  <height>%d</height>" % h,
        pad + " </rect>",
        pad + "</property>",
    ]


def orientation(which, pad):
    return [
        pad + '<property name="orientation">',
        pad + " <enum>Qt::%s</enum>" % which,
        pad + "</property>",
    ]


def row(n, pad):
    column = (n - 1) // 16
    lines = [pad + '<widget class="QSplitter" name="splitter_%d">' % (n + COLUMNS[column][1])]
    lines += orientation("Horizontal", pad + " ")
    lines += [
        pad + ' <widget class="QLabel" name="%s">' % label_name(n),
        pad + '  <property name="text">',
        pad + "   <string>%s</string>" % label_text(n),
        pad + "  </property>",
        pad + " </widget>",
        pad + ' <widget class="QLineEdit" name="Master_LEdit_S%d">' % n,
        pad + '  <property name="styleSheet">',
        pad + '   <string notr="true">background-color: rgb(255, 255, 255);</string>',
        pad + "  </property>",
        pad + " </widget>",
        pad + "</widget>",
    ]
    return lines


def main():
    for n in range(1, 65):
        assert len(label_text(n)) == 6, label_text(n)
    pad = INDENT
    lines = [pad + '<widget class="QGroupBox" name="groupBox_2">']
    lines += rect(310, 10, 501, 461, pad + " ")
    lines += [pad + ' <property name="title">', pad + "  <string>计数区</string>", pad + " </property>"]
    lines += [pad + ' <widget class="QSplitter" name="splitter_81">']
    lines += rect(0, 20, 501, 441, pad + "  ")
    lines += orientation("Horizontal", pad + "  ")
    for c, (number, _) in enumerate(COLUMNS):
        cpad = pad + "  "
        lines += [cpad + '<widget class="QSplitter" name="splitter_%d">' % number]
        lines += orientation("Vertical", cpad + " ")
        for n in range(c * 16 + 1, c * 16 + 17):
            lines += row(n, cpad + " ")
        lines += [cpad + "</widget>"]
    lines += [pad + " </widget>", pad + "</widget>"]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
