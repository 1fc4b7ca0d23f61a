#!/usr/bin/env python3
"""Prints the configuration page block of ui/dialog.ui (between its two marker comments).

Run by hand after changing the page here, then paste the output over the old block:
    python3 tools/make_config_form.py > /tmp/block.xml
The form file stays the source the build reads; this only spares typing the nine label rows.
"""

from xml.sax.saxutils import escape

GREY = "background-color: rgb(244, 244, 244);"

out = []


def emit(depth, text):
    out.append(" " * depth + text)


def rect(depth, x, y, w, h):
    emit(depth, '<property name="geometry">')
    emit(depth + 1, "<rect>")
    emit(depth + 2, f"<x>{x}</x>")
    emit(depth + 2, f"<y>{y}</y>")
    emit(depth + 2, f"<width>{w}</width>")
    emit(depth + 2, f"<height>{h}</height>")
    emit(depth + 1, "</rect>")
    emit(depth, "</property>")


def prop_string(depth, name, value, notr=False):
    attr = ' notr="true"' if notr else ""
    emit(depth, f'<property name="{name}">')
    if value == "":
        emit(depth + 1, f"<string{attr}/>")
    else:
        emit(depth + 1, f"<string{attr}>{escape(value)}</string>")
    emit(depth, "</property>")


def prop_number(depth, name, value):
    emit(depth, f'<property name="{name}">')
    emit(depth + 1, f"<number>{value}</number>")
    emit(depth, "</property>")


def prop_enum(depth, name, value):
    emit(depth, f'<property name="{name}">')
    emit(depth + 1, f"<enum>{value}</enum>")
    emit(depth, "</property>")


def style(depth, sheet):
    if sheet is not None:
        prop_string(depth, "styleSheet", sheet, notr=True)


def label(depth, name, text):
    emit(depth, f'<widget class="QLabel" name="{name}">')
    prop_string(depth + 1, "text", text)
    emit(depth, "</widget>")


def combo(depth, name, items, sheet=None):
    emit(depth, f'<widget class="QComboBox" name="{name}">')
    style(depth + 1, sheet)
    for item in items:
        emit(depth + 1, "<item>")
        prop_string(depth + 2, "text", item)
        emit(depth + 1, "</item>")
    emit(depth, "</widget>")


def spin(depth, name, lo, hi, value, step=None, sheet=""):
    emit(depth, f'<widget class="QSpinBox" name="{name}">')
    style(depth + 1, sheet)
    prop_number(depth + 1, "minimum", lo)
    prop_number(depth + 1, "maximum", hi)
    if step is not None:
        prop_number(depth + 1, "singleStep", step)
    prop_number(depth + 1, "value", value)
    emit(depth, "</widget>")


def button(depth, cls, name, text, geometry=None, sheet=None):
    emit(depth, f'<widget class="{cls}" name="{name}">')
    if geometry:
        rect(depth + 1, *geometry)
    style(depth + 1, sheet)
    prop_string(depth + 1, "text", text)
    emit(depth, "</widget>")


def layout_props(depth, margins):
    prop_number(depth, "spacing", 6)
    if margins is not None:
        for side in ("leftMargin", "topMargin", "rightMargin", "bottomMargin"):
            prop_number(depth, side, margins)


def item(depth, body):
    emit(depth, "<item>")
    body(depth + 1)
    emit(depth, "</item>")


def row(depth, holder, layout, label_name, label_text, field):
    """A holder in a splitter: a QHBoxLayout with the label and its field."""
    emit(depth, f'<widget class="QWidget" name="{holder}">')
    emit(depth + 1, f'<layout class="QHBoxLayout" name="{layout}">')
    layout_props(depth + 2, 0)
    item(depth + 2, lambda d: label(d, label_name, label_text))
    item(depth + 2, field)
    emit(depth + 1, "</layout>")
    emit(depth, "</widget>")


def nested(depth, cls, name, items):
    """An <item> holding a layout; each of `items` prints one complete <item> of its own."""
    emit(depth, "<item>")
    emit(depth + 1, f'<layout class="{cls}" name="{name}">')
    layout_props(depth + 2, None)
    for body in items:
        body(depth + 2)
    emit(depth + 1, "</layout>")
    emit(depth, "</item>")


def widget_item(body):
    return lambda depth: item(depth, body)


def splitter_open(depth, name, orientation, geometry=None):
    emit(depth, f'<widget class="QSplitter" name="{name}">')
    if geometry:
        rect(depth + 1, *geometry)
    prop_enum(depth + 1, "orientation", f"Qt::{orientation}")


def group_open(depth, name, geometry, title, sheet=None):
    emit(depth, f'<widget class="QGroupBox" name="{name}">')
    rect(depth + 1, *geometry)
    style(depth + 1, sheet)
    prop_string(depth + 1, "title", title)


def page_open(depth, name, title):
    emit(depth, f'<widget class="QWidget" name="{name}">')
    emit(depth + 1, '<attribute name="title">')
    emit(depth + 2, f"<string>{escape(title)}</string>")
    emit(depth + 1, "</attribute>")


def close(depth):
    emit(depth, "</widget>")


def uart_group(d):
    group_open(d, "Config_Vask_UartGBox", (11, 10, 163, 141), "串口参数")
    emit(d + 1, '<layout class="QVBoxLayout" name="verticalLayout_3">')
    # Margins 11 come from the form's layout default, as for any layout set on a group box.
    layout_props(d + 2, None)
    emit(d + 2, "<item>")
    s = d + 3
    splitter_open(s, "splitter_2", "Vertical")
    row(s + 1, "layoutWidget", "horizontalLayout", "label_4", " 波 特 率 ：",
        lambda x: combo(x, "Config_Vask_CBox_BaudRate",
                        ["1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"], ""))
    row(s + 1, "layoutWidget1", "horizontalLayout_2", "label_5", " 校 验 位 ：",
        lambda x: combo(x, "Config_Vask_CBox_Parity", ["None", "Even", "Odd"], ""))
    row(s + 1, "layoutWidget_2", "horizontalLayout_3", "label_6", " 停 止 位 ：",
        lambda x: combo(x, "Config_Vask_CBox_StopBit", ["1 位", "2 位", "1.5位"], ""))
    close(s)
    emit(d + 2, "</item>")
    emit(d + 1, "</layout>")
    close(d)


def rf_group(d):
    group_open(d, "Config_Vask_Rf_GBox", (179, 10, 161, 141), "无线参数")
    splitter_open(d + 1, "splitter_3", "Vertical", (11, 23, 141, 111))
    row(d + 2, "layoutWidget2", "horizontalLayout_4", "label_7", " 信    道：",
        lambda x: spin(x, "Config_Vask_SBox_Channel", 0, 255, 0))
    row(d + 2, "layoutWidget_4", "horizontalLayout_5", "label_8", " 空    速：",
        lambda x: combo(x, "Config_Vask_CBox_AirSpeed", ["1K", "5K", "10K", "20K", "40K"], ""))
    row(d + 2, "layoutWidget_5", "horizontalLayout_6", "label_9", " 功    率：",
        lambda x: combo(x, "Config_Vask_CBox_PowerLevel", ["11dB", "14dB", "17dB", "20dB"], ""))
    close(d + 1)
    close(d)


def sys_group(d):
    group_open(d, "Config_Vask_Sys_GBox", (11, 160, 331, 211), "系统参数")
    h = d + 1
    emit(h, '<widget class="QWidget" name="layoutWidget3">')
    rect(h + 1, 10, 22, 311, 181)
    emit(h + 1, '<layout class="QHBoxLayout" name="horizontalLayout_15">')
    layout_props(h + 2, 0)

    def pair(layout, label_name, text, field):
        return lambda x: nested(x, "QHBoxLayout", layout, [
            widget_item(lambda y: label(y, label_name, text)), widget_item(field)])

    left = [
        lambda x: nested(x, "QHBoxLayout", "horizontalLayout_10", [
            widget_item(lambda y: button(y, "QRadioButton", "Config_Vask_RButt_Master", "主设备")),
            widget_item(lambda y: button(y, "QRadioButton", "Config_Vask_RButt_Slaver", "从设备"))]),
        pair("horizontalLayout_7", "label_10", "组    号 ：",
             lambda y: spin(y, "Config_Vask_SBox_NetId", 0, 255, 0)),
        pair("horizontalLayout_8", "label_11", "设备地址 ：",
             lambda y: spin(y, "Config_Vask_SBox_DeviceId", 1, 255, 1)),
        pair("horizontalLayout_9", "label_12", "唤醒时间 ：",
             lambda y: spin(y, "Config_Vask_SBox_WakeTime", 0, 255, 0)),
        pair("horizontalLayout_14", "label_16", "系统性能 ：",
             lambda y: combo(y, "Config_Vask_CBox_SystemLevel", [" 平衡模式", " 性能优先", " 功耗优先"], "")),
    ]
    checks = [("Config_Vask_MasterAddr", "使能主机地址输出"), ("Config_Vask_SlaverAddr", "使能从机地址输出"),
              ("Config_Vask_MasterTrans", "使能主机下发功能"), ("Config_Vask_Aux", "使能 AUX输出功能"),
              ("Config_Vask_FlishPacket", "使能整包数据输出")]
    right = [widget_item((lambda n, t: lambda y: button(y, "QCheckBox", n, t))(n, t)) for n, t in checks]

    nested(h + 2, "QVBoxLayout", "verticalLayout_5", left)
    nested(h + 2, "QVBoxLayout", "verticalLayout_6", right)
    emit(h + 1, "</layout>")
    close(h)
    close(d)


def auto_group(d):
    group_open(d, "Config_Vask_AtuoNet_GBox", (350, 10, 301, 141), "组网配置")
    button(d + 1, "QPushButton", "Config_Vask_Butt_AutoConfig", "自动配置", (200, 80, 75, 41), GREY)
    button(d + 1, "QLabel", "Config_Vask_Lab_AutoStatus", " 自动配置未启动！", (180, 30, 121, 31))
    splitter_open(d + 1, "splitter_4", "Vertical", (11, 21, 161, 111))
    row(d + 2, "layoutWidget4", "horizontalLayout_17", "label_17", "起 始 地 址 ：",
        lambda x: spin(x, "Config_Vask_SBox_StartId", 1, 255, 1))
    row(d + 2, "layoutWidget5", "horizontalLayout_18", "label_18", "结 束 地 址 ：",
        lambda x: spin(x, "Config_Vask_SBox_EndId", 1, 255, 1))
    row(d + 2, "layoutWidget6", "horizontalLayout_19", "label_19", "配 置 间 隔 ：",
        lambda x: spin(x, "Config_Vask_SBox_Time", 0, 10000, 2000, step=500))
    close(d + 1)
    # The status label must lie on top of the splitter and the button.
    for name in ("splitter_4", "Config_Vask_Butt_AutoConfig", "Config_Vask_Lab_AutoStatus"):
        emit(d + 1, f"<zorder>{name}</zorder>")
    close(d)


def page(d):
    page_open(d, "RF_Reset", "模块配置")
    t = d + 1
    emit(t, '<widget class="QTabWidget" name="ConfigTabWigdet">')
    rect(t + 1, 160, 80, 661, 401)
    style(t + 1, "")
    prop_number(t + 1, "currentIndex", 0)
    p = t + 1
    page_open(p, "MTO_Net", "  Vask ")
    uart_group(p + 1)
    rf_group(p + 1)
    sys_group(p + 1)
    auto_group(p + 1)
    group_open(p + 1, "groupBox_6", (350, 160, 301, 211), "设备介绍", GREY)
    close(p + 1)
    close(p)
    page_open(p, "Harnoth", "Harnoth")
    close(p)
    close(t)
    group_open(t, "groupBox", (0, 100, 161, 381), "公司简介：", GREY)
    close(t)
    button(t, "QLabel", "Config_Lab_SerialStatus", "未打开任何串口！", (30, 50, 91, 21))
    splitter_open(t, "splitter_6", "Horizontal", (0, 20, 141, 20))
    label(t + 1, "label_2", " 串 口 号 ：")
    combo(t + 1, "Config_CBox_SerialCom", [])
    close(t)
    splitter_open(t, "splitter_5", "Horizontal", (160, 10, 375, 41))
    button(t + 1, "QPushButton", "Config_Butt_OpenSerial", "打开串口", sheet="background-color: rgb(185, 185, 185);")
    splitter_open(t + 1, "splitter", "Horizontal")
    for name, text in (("Config_Butt_ReadParam", "读取参数"), ("Config_Butt_WriteParam", "写入参数"),
                       ("Config_Butt_RecoverParam", "恢复参数"), ("Config_Butt_ResetDevice", "设备复位")):
        button(t + 2, "QPushButton", name, text, sheet=GREY)
    close(t + 1)
    close(t)
    close(d)


page(3)
print("\n".join(out))
