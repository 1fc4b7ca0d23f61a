#!/usr/bin/env python3
"""Prints the slave page block of ui/dialog.ui.

The page is thirty near-identical label/line-edit rows plus a handful of unique widgets; writing
the XML by hand invites a typo in one of sixty object names. Run it and paste the output between
the page's comment markers (or pass --write to have it do the pasting):

    tools/gen_slave_rows.py --write ui/dialog.ui

ui/dialog.ui stays the source the build reads; this script is only how its slave block was made.
"""

import sys

WHITE = "background-color: rgb(255, 255, 255);"
BEGIN = "<!-- slave page -->"
END = "<!-- end of slave page -->"

# Row layout names as the form editor numbered them; they are not consecutive for the send rows.
RX_ROW_LAYOUTS = [f"horizontalLayout_{n}" for n in range(47, 62)]
TX_ROW_LAYOUTS = [f"horizontalLayout_{n}" for n in (29, 30, 31, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46)]
RX_COLUMNS = ["verticalLayout_12", "verticalLayout_13", "verticalLayout_14"]
PORT_PLACEHOLDER = " COM X \uff1a"


class Out:
    def __init__(self, indent):
        self.lines = []
        self.depth = indent

    def line(self, text):
        self.lines.append(" " * self.depth + text)

    def open(self, text):
        self.line(text)
        self.depth += 1

    def close(self, text):
        self.depth -= 1
        self.line(text)


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def prop(o, name, kind, value):
    o.open(f'<property name="{name}">')
    if kind == "string":
        o.line(f"<string>{esc(value)}</string>")
    elif kind == "style":
        o.line(f'<string notr="true">{esc(value)}</string>')
    elif kind == "number":
        o.line(f"<number>{value}</number>")
    elif kind == "enum":
        o.line(f"<enum>{value}</enum>")
    elif kind == "rect":
        x, y, w, h = value
        o.open("<rect>")
        o.line(f"<x>{x}</x>")
        o.line(f"<y>{y}</y>")
        o.line(f"<width>{w}</width>")
        o.line(f"<height>{h}</height>")
        o.close("</rect>")
    o.close("</property>")


def widget(o, cls, name, geometry=None, style=None, text=None, title=None, items=None, extra=(), children=None):
    o.open(f'<widget class="{cls}" name="{name}">')
    if geometry:
        prop(o, "geometry", "rect", geometry)
    if title is not None:
        prop(o, "title", "string", title)
    if style:
        prop(o, "styleSheet", "style", style)
    if text is not None:
        prop(o, "text", "string", text)
    for pname, kind, value in extra:
        prop(o, pname, kind, value)
    for item in items or ():
        o.open("<item>")
        prop(o, "text", "string", item)
        o.close("</item>")
    if children:
        children(o)
    o.close("</widget>")


def layout_margins(o, zero):
    prop(o, "spacing", "number", 6)
    if zero:
        for side in ("leftMargin", "topMargin", "rightMargin", "bottomMargin"):
            prop(o, side, "number", 0)


def layout(o, cls, name, items, on_holder):
    o.open(f'<layout class="{cls}" name="{name}">')
    layout_margins(o, on_holder)
    for item in items:
        o.open("<item>")
        item(o)
        o.close("</item>")
    o.close("</layout>")


def nested(cls, name, items):
    return lambda o: layout(o, cls, name, items, False)


def holder(o, name, geometry, cls, layout_name, items):
    widget(o, "QWidget", name, geometry=geometry,
           children=lambda oo: layout(oo, cls, layout_name, items, True))


def w(cls, name, **kw):
    return lambda o: widget(o, cls, name, **kw)


def row(layout_name, kind, k):
    return nested("QHBoxLayout", layout_name, [
        w("QLabel", f"Slaver_Lab_{kind}{k}", text=PORT_PLACEHOLDER),
        w("QLineEdit", f"Slaver_LEdit_{kind}{k}", style=WHITE),
    ])


def splitter(o, name, geometry, left, right):
    def kids(oo):
        prop(oo, "orientation", "enum", "Qt::Horizontal")
        holder(oo, left[0], None, "QVBoxLayout", left[1], left[2])
        holder(oo, right[0], None, "QVBoxLayout", right[1], right[2])
    widget(o, "QSplitter", name, geometry=geometry, children=kids)


def serial_group(o):
    holder(o, "layoutWidget9", (15, 25, 361, 27), "QHBoxLayout", "horizontalLayout_21", [
        w("QLabel", "label_85", text="串口列表："),
        w("QLineEdit", "Slaver_LEdit_ComList", style=WHITE),
        nested("QHBoxLayout", "horizontalLayout_25", [
            w("QPushButton", "Slaver_Butt_Refresh", text="刷新"),
            w("QPushButton", "Slaver_Butt_OpenAll", text="打开串口"),
        ]),
    ])
    holder(o, "layoutWidget10", (270, 64, 111, 50), "QHBoxLayout", "horizontalLayout_11", [
        nested("QVBoxLayout", "verticalLayout_19", [
            w("QLabel", "label_90", text="打开成功："),
            w("QLabel", "label_91", text="打开失败："),
        ]),
        nested("QVBoxLayout", "verticalLayout_20", [
            w("QLineEdit", "Slaver_LEdit_OkNum", style=WHITE),
            w("QLineEdit", "Slaver_LEdit_ErrorNum", style=WHITE),
        ]),
    ])
    splitter(o, "splitter_83", (140, 65, 121, 48),
             ("layoutWidget11", "verticalLayout_18", [
                 w("QLabel", "label_87", text="数据位："),
                 w("QLabel", "label_89", text="停止位："),
             ]),
             ("layoutWidget12", "verticalLayout_9", [
                 w("QComboBox", "Slaver_CBox_Data", items=["7Bit", "8Bit"]),
                 w("QComboBox", "Slaver_CBox_Stop", items=["1Bit", "1.5Bit", "2Bit"]),
             ]))
    splitter(o, "splitter_84", (15, 64, 121, 48),
             ("layoutWidget13", "verticalLayout_17", [
                 w("QLabel", "label_86", text="波特率："),
                 w("QLabel", "label_88", text="校验位："),
             ]),
             ("layoutWidget14", "verticalLayout_8", [
                 w("QComboBox", "Slaver_CBox_Baud",
                   items=["1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"]),
                 w("QComboBox", "Slaver_CBox_Parity", items=["None", "Even", "Odd"]),
             ]))


def receive_group(o):
    widget(o, "QTextEdit", "Slaver_TEdit_Rx", geometry=(10, 20, 381, 181), style=WHITE)
    columns = []
    for c, column in enumerate(RX_COLUMNS):
        rows = [row(RX_ROW_LAYOUTS[k - 1], "Rx", k) for k in range(5 * c + 1, 5 * c + 6)]
        columns.append(nested("QVBoxLayout", column, rows))
    holder(o, "layoutWidget15", (10, 210, 381, 141), "QHBoxLayout", "horizontalLayout_62", columns)


def send_group(o):
    holder(o, "layoutWidget16", (10, 20, 391, 391), "QVBoxLayout", "verticalLayout_10",
           [row(TX_ROW_LAYOUTS[k - 1], "Tx", k) for k in range(1, 16)])
    widget(o, "QPushButton", "Slaver_Butt_Tx", geometry=(160, 440, 61, 31), text="发送")
    holder(o, "layoutWidget17", (230, 450, 181, 20), "QHBoxLayout", "horizontalLayout_34", [
        w("QCheckBox", "Slaver_Check_OnTime", text="定时"),
        w("QCheckBox", "Slaver_Check_HexT", text="Hex发送"),
        w("QCheckBox", "Slaver_Check_HexR", text="Hex显示"),
    ])
    holder(o, "layoutWidget18", (12, 420, 144, 51), "QVBoxLayout", "verticalLayout_11", [
        nested("QHBoxLayout", "horizontalLayout_12", [
            w("QLabel", "label_95", text="定时发送："),
            w("QSpinBox", "Slaver_SBox_TxTime",
              extra=[("maximum", "number", 10000000), ("singleStep", "number", 100)]),
        ]),
        nested("QHBoxLayout", "horizontalLayout_13", [
            w("QLabel", "label_96", text="发送次数："),
            w("QSpinBox", "Slaver_SBox_TxNum", extra=[("maximum", "number", 10000000)]),
        ]),
    ])
    holder(o, "layoutWidget19", (227, 420, 171, 25), "QHBoxLayout", "horizontalLayout_16", [
        w("QPushButton", "Slaver_Butt_ClearRx", text="清除接收"),
        w("QPushButton", "Slaver_Butt_ClearCounter", text="清除计数"),
    ])


def page(indent):
    o = Out(indent)
    o.line(BEGIN)
    o.open('<widget class="QWidget" name="Slaver">')
    o.open('<attribute name="title">')
    o.line("<string>多对一从</string>")
    o.close("</attribute>")
    widget(o, "QGroupBox", "groupBox_8", geometry=(0, 0, 391, 131), title="串口区", children=serial_group)
    widget(o, "QGroupBox", "groupBox_9", geometry=(0, 120, 401, 361), title="接收区", children=receive_group)
    widget(o, "QGroupBox", "groupBox_10", geometry=(400, 0, 411, 481), title="发送区", children=send_group)
    o.close("</widget>")
    o.line(END)
    return "\n".join(o.lines) + "\n"


def write_into(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = next(i for i, l in enumerate(lines) if l.strip() == BEGIN)
    stop = next(i for i, l in enumerate(lines) if l.strip() == END)
    indent = len(lines[start]) - len(lines[start].lstrip())
    block = page(indent).rstrip("\n").split("\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines[:start] + block + lines[stop + 1:]))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--write":
        write_into(sys.argv[2])
    else:
        sys.stdout.write(page(3))
