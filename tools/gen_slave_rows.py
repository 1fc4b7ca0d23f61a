#!/usr/bin/env python3
"""Slave page of ui/dialog.ui, between <!-- slave page --> and <!-- end of slave page -->.

The page is thirty near-identical label/line-edit rows plus a handful of unique widgets; writing
the XML by hand invites a typo in one of sixty object names.

    python3 tools/gen_slave_rows.py            print the region
    python3 tools/gen_slave_rows.py --check    diff it against ui/dialog.ui (the suite runs this)
    python3 tools/gen_slave_rows.py --write    rewrite the region in ui/dialog.ui

A form path after the options replaces ui/dialog.ui.
"""

import sys

# tools/ has no ignore rule for a __pycache__, and one would show in every checkout's status
sys.dont_write_bytecode = True
import formxml  # noqa: E402
from formxml import nested  # noqa: E402

REGION = "slave page"
WHITE = "background-color: rgb(255, 255, 255);"

# Row layout names as the form editor numbered them; they are not consecutive for the send rows.
RX_ROW_LAYOUTS = [f"horizontalLayout_{n}" for n in range(47, 62)]
TX_ROW_LAYOUTS = [f"horizontalLayout_{n}" for n in (29, 30, 31, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46)]
RX_COLUMNS = ["verticalLayout_12", "verticalLayout_13", "verticalLayout_14"]
PORT_PLACEHOLDER = " COM X \uff1a"


def widget(x, cls, name, geometry=None, style=None, text=None, title=None, items=None, extra=(), children=None):
    with x.widget(cls, name):
        if geometry:
            x.geometry(*geometry)
        if title is not None:
            x.string("title", title)
        if style:
            x.style(style)
        if text is not None:
            x.string("text", text)
        for number, value in extra:
            x.number(number, value)
        for item in items or ():
            with x.item():
                x.string("text", item)
        if children:
            children(x)


def w(cls, name, **kw):
    return lambda x: widget(x, cls, name, **kw)


def holder(x, name, geometry, cls, layout_name, items):
    with x.holder(name, cls, layout_name, geometry):
        x.items(items)


def row(layout_name, kind, k):
    return nested("QHBoxLayout", layout_name, [
        w("QLabel", f"Slaver_Lab_{kind}{k}", text=PORT_PLACEHOLDER),
        w("QLineEdit", f"Slaver_LEdit_{kind}{k}", style=WHITE),
    ])


def splitter(x, name, geometry, left, right):
    with x.widget("QSplitter", name):
        x.geometry(*geometry)
        x.orientation("Horizontal")
        holder(x, left[0], None, "QVBoxLayout", left[1], left[2])
        holder(x, right[0], None, "QVBoxLayout", right[1], right[2])


def serial_group(x):
    holder(x, "layoutWidget9", (15, 25, 361, 27), "QHBoxLayout", "horizontalLayout_21", [
        w("QLabel", "label_85", text="串口列表："),
        w("QLineEdit", "Slaver_LEdit_ComList", style=WHITE),
        nested("QHBoxLayout", "horizontalLayout_25", [
            w("QPushButton", "Slaver_Butt_Refresh", text="刷新"),
            w("QPushButton", "Slaver_Butt_OpenAll", text="打开串口"),
        ]),
    ])
    holder(x, "layoutWidget10", (270, 64, 111, 50), "QHBoxLayout", "horizontalLayout_11", [
        nested("QVBoxLayout", "verticalLayout_19", [
            w("QLabel", "label_90", text="打开成功："),
            w("QLabel", "label_91", text="打开失败："),
        ]),
        nested("QVBoxLayout", "verticalLayout_20", [
            w("QLineEdit", "Slaver_LEdit_OkNum", style=WHITE),
            w("QLineEdit", "Slaver_LEdit_ErrorNum", style=WHITE),
        ]),
    ])
    splitter(x, "splitter_83", (140, 65, 121, 48),
             ("layoutWidget11", "verticalLayout_18", [
                 w("QLabel", "label_87", text="数据位："),
                 w("QLabel", "label_89", text="停止位："),
             ]),
             ("layoutWidget12", "verticalLayout_9", [
                 w("QComboBox", "Slaver_CBox_Data", items=["7Bit", "8Bit"]),
                 w("QComboBox", "Slaver_CBox_Stop", items=["1Bit", "1.5Bit", "2Bit"]),
             ]))
    splitter(x, "splitter_84", (15, 64, 121, 48),
             ("layoutWidget13", "verticalLayout_17", [
                 w("QLabel", "label_86", text="波特率："),
                 w("QLabel", "label_88", text="校验位："),
             ]),
             ("layoutWidget14", "verticalLayout_8", [
                 w("QComboBox", "Slaver_CBox_Baud",
                   items=["1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"]),
                 w("QComboBox", "Slaver_CBox_Parity", items=["None", "Even", "Odd"]),
             ]))


def receive_group(x):
    widget(x, "QTextEdit", "Slaver_TEdit_Rx", geometry=(10, 20, 381, 181), style=WHITE)
    columns = []
    for c, column in enumerate(RX_COLUMNS):
        rows = [row(RX_ROW_LAYOUTS[k - 1], "Rx", k) for k in range(5 * c + 1, 5 * c + 6)]
        columns.append(nested("QVBoxLayout", column, rows))
    holder(x, "layoutWidget15", (10, 210, 381, 141), "QHBoxLayout", "horizontalLayout_62", columns)


def send_group(x):
    holder(x, "layoutWidget16", (10, 20, 391, 391), "QVBoxLayout", "verticalLayout_10",
           [row(TX_ROW_LAYOUTS[k - 1], "Tx", k) for k in range(1, 16)])
    widget(x, "QPushButton", "Slaver_Butt_Tx", geometry=(160, 440, 61, 31), text="发送")
    holder(x, "layoutWidget17", (230, 450, 181, 20), "QHBoxLayout", "horizontalLayout_34", [
        w("QCheckBox", "Slaver_Check_OnTime", text="定时"),
        w("QCheckBox", "Slaver_Check_HexT", text="Hex发送"),
        w("QCheckBox", "Slaver_Check_HexR", text="Hex显示"),
    ])
    holder(x, "layoutWidget18", (12, 420, 144, 51), "QVBoxLayout", "verticalLayout_11", [
        nested("QHBoxLayout", "horizontalLayout_12", [
            w("QLabel", "label_95", text="定时发送："),
            w("QSpinBox", "Slaver_SBox_TxTime", extra=[("maximum", 10000000), ("singleStep", 100)]),
        ]),
        nested("QHBoxLayout", "horizontalLayout_13", [
            w("QLabel", "label_96", text="发送次数："),
            w("QSpinBox", "Slaver_SBox_TxNum", extra=[("maximum", 10000000)]),
        ]),
    ])
    holder(x, "layoutWidget19", (227, 420, 171, 25), "QHBoxLayout", "horizontalLayout_16", [
        w("QPushButton", "Slaver_Butt_ClearRx", text="清除接收"),
        w("QPushButton", "Slaver_Butt_ClearCounter", text="清除计数"),
    ])


def block(x):
    with x.page("Slaver", "多对一从"):
        widget(x, "QGroupBox", "groupBox_8", geometry=(0, 0, 391, 131), title="串口区", children=serial_group)
        widget(x, "QGroupBox", "groupBox_9", geometry=(0, 120, 401, 361), title="接收区", children=receive_group)
        widget(x, "QGroupBox", "groupBox_10", geometry=(400, 0, 411, 481), title="发送区", children=send_group)


if __name__ == "__main__":
    sys.exit(formxml.run(REGION, block, __doc__))
