#!/usr/bin/env python3
"""Configuration page of ui/dialog.ui, between <!-- configuration page --> and
<!-- end of configuration page -->.

The form stays the source the build reads; this spares typing the nine label rows and keeps
their holders, layouts and margins alike.

    python3 tools/make_config_form.py            print the region
    python3 tools/make_config_form.py --check    diff it against ui/dialog.ui (the suite runs this)
    python3 tools/make_config_form.py --write    rewrite the region in ui/dialog.ui

A form path after the options replaces ui/dialog.ui.
"""

import sys
from contextlib import contextmanager

# tools/ has no ignore rule for a __pycache__, and one would show in every checkout's status
sys.dont_write_bytecode = True
import formxml  # noqa: E402
from formxml import nested  # noqa: E402

REGION = "configuration page"
GREY = "background-color: rgb(244, 244, 244);"


def style(x, sheet):
    # None leaves the property out; "" keeps the empty sheet the form carries for some widgets.
    if sheet is not None:
        x.style(sheet)


def label(x, name, text):
    with x.widget("QLabel", name):
        x.string("text", text)


def combo(x, name, items, sheet=None):
    with x.widget("QComboBox", name):
        style(x, sheet)
        for item in items:
            with x.item():
                x.string("text", item)


def spin(x, name, lo, hi, value, step=None, sheet=""):
    with x.widget("QSpinBox", name):
        style(x, sheet)
        x.number("minimum", lo)
        x.number("maximum", hi)
        if step is not None:
            x.number("singleStep", step)
        x.number("value", value)


def button(x, cls, name, text, geometry=None, sheet=None):
    with x.widget(cls, name):
        if geometry:
            x.geometry(*geometry)
        style(x, sheet)
        x.string("text", text)


def row(x, holder, layout, label_name, label_text, field):
    """A holder in a splitter: a QHBoxLayout with the label and its field."""
    with x.holder(holder, "QHBoxLayout", layout):
        x.items([lambda y: label(y, label_name, label_text), field])


@contextmanager
def splitter(x, name, orientation, geometry=None):
    with x.widget("QSplitter", name):
        if geometry:
            x.geometry(*geometry)
        x.orientation(orientation)
        yield


@contextmanager
def group(x, name, geometry, title, sheet=None):
    with x.widget("QGroupBox", name):
        x.geometry(*geometry)
        style(x, sheet)
        x.string("title", title)
        yield


def uart_group(x):
    with group(x, "Config_Vask_UartGBox", (11, 10, 163, 141), "串口参数"):
        # Margins 11 come from the form's layout default, as for any layout set on a group box.
        with x.layout("QVBoxLayout", "verticalLayout_3"), x.item(), splitter(x, "splitter_2", "Vertical"):
            row(x, "layoutWidget", "horizontalLayout", "label_4", " 波 特 率 ：",
                lambda y: combo(y, "Config_Vask_CBox_BaudRate",
                                ["1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"], ""))
            row(x, "layoutWidget1", "horizontalLayout_2", "label_5", " 校 验 位 ：",
                lambda y: combo(y, "Config_Vask_CBox_Parity", ["None", "Even", "Odd"], ""))
            row(x, "layoutWidget_2", "horizontalLayout_3", "label_6", " 停 止 位 ：",
                lambda y: combo(y, "Config_Vask_CBox_StopBit", ["1 位", "2 位", "1.5位"], ""))


def rf_group(x):
    with group(x, "Config_Vask_Rf_GBox", (179, 10, 161, 141), "无线参数"), \
            splitter(x, "splitter_3", "Vertical", (11, 23, 141, 111)):
        row(x, "layoutWidget2", "horizontalLayout_4", "label_7", " 信    道：",
            lambda y: spin(y, "Config_Vask_SBox_Channel", 0, 255, 0))
        row(x, "layoutWidget_4", "horizontalLayout_5", "label_8", " 空    速：",
            lambda y: combo(y, "Config_Vask_CBox_AirSpeed", ["1K", "5K", "10K", "20K", "40K"], ""))
        row(x, "layoutWidget_5", "horizontalLayout_6", "label_9", " 功    率：",
            lambda y: combo(y, "Config_Vask_CBox_PowerLevel", ["11dB", "14dB", "17dB", "20dB"], ""))


def sys_group(x):
    def pair(layout, label_name, text, field):
        return nested("QHBoxLayout", layout, [lambda y: label(y, label_name, text), field])

    def check(name, text):
        return lambda y: button(y, "QCheckBox", name, text)

    left = [
        nested("QHBoxLayout", "horizontalLayout_10", [
            lambda y: button(y, "QRadioButton", "Config_Vask_RButt_Master", "主设备"),
            lambda y: button(y, "QRadioButton", "Config_Vask_RButt_Slaver", "从设备")]),
        pair("horizontalLayout_7", "label_10", "组    号 ：",
             lambda y: spin(y, "Config_Vask_SBox_NetId", 0, 255, 0)),
        pair("horizontalLayout_8", "label_11", "设备地址 ：",
             lambda y: spin(y, "Config_Vask_SBox_DeviceId", 1, 255, 1)),
        pair("horizontalLayout_9", "label_12", "唤醒时间 ：",
             lambda y: spin(y, "Config_Vask_SBox_WakeTime", 0, 255, 0)),
        pair("horizontalLayout_14", "label_16", "系统性能 ：",
             lambda y: combo(y, "Config_Vask_CBox_SystemLevel", [" 平衡模式", " 性能优先", " 功耗优先"], "")),
    ]
    right = [check("Config_Vask_MasterAddr", "使能主机地址输出"), check("Config_Vask_SlaverAddr", "使能从机地址输出"),
             check("Config_Vask_MasterTrans", "使能主机下发功能"), check("Config_Vask_Aux", "使能 AUX输出功能"),
             check("Config_Vask_FlishPacket", "使能整包数据输出")]

    with group(x, "Config_Vask_Sys_GBox", (11, 160, 331, 211), "系统参数"), \
            x.holder("layoutWidget3", "QHBoxLayout", "horizontalLayout_15", (10, 22, 311, 181)):
        x.items([nested("QVBoxLayout", "verticalLayout_5", left), nested("QVBoxLayout", "verticalLayout_6", right)])


def auto_group(x):
    with group(x, "Config_Vask_AtuoNet_GBox", (350, 10, 301, 141), "组网配置"):
        button(x, "QPushButton", "Config_Vask_Butt_AutoConfig", "自动配置", (200, 80, 75, 41), GREY)
        button(x, "QLabel", "Config_Vask_Lab_AutoStatus", " 自动配置未启动！", (180, 30, 121, 31))
        with splitter(x, "splitter_4", "Vertical", (11, 21, 161, 111)):
            row(x, "layoutWidget4", "horizontalLayout_17", "label_17", "起 始 地 址 ：",
                lambda y: spin(y, "Config_Vask_SBox_StartId", 1, 255, 1))
            row(x, "layoutWidget5", "horizontalLayout_18", "label_18", "结 束 地 址 ：",
                lambda y: spin(y, "Config_Vask_SBox_EndId", 1, 255, 1))
            row(x, "layoutWidget6", "horizontalLayout_19", "label_19", "配 置 间 隔 ：",
                lambda y: spin(y, "Config_Vask_SBox_Time", 0, 10000, 2000, step=500))
        # The status label must lie on top of the splitter and the button.
        for name in ("splitter_4", "Config_Vask_Butt_AutoConfig", "Config_Vask_Lab_AutoStatus"):
            x.zorder(name)


def block(x):
    with x.page("RF_Reset", "模块配置"):
        with x.widget("QTabWidget", "ConfigTabWigdet"):
            x.geometry(160, 80, 661, 401)
            style(x, "")
            x.number("currentIndex", 0)
            with x.page("MTO_Net", "  Vask "):
                uart_group(x)
                rf_group(x)
                sys_group(x)
                auto_group(x)
                with group(x, "groupBox_6", (350, 160, 301, 211), "设备介绍", GREY):
                    pass
            with x.page("Harnoth", "Harnoth"):
                pass
        with group(x, "groupBox", (0, 100, 161, 381), "公司简介：", GREY):
            pass
        button(x, "QLabel", "Config_Lab_SerialStatus", "未打开任何串口！", (30, 50, 91, 21))
        with splitter(x, "splitter_6", "Horizontal", (0, 20, 141, 20)):
            label(x, "label_2", " 串 口 号 ：")
            combo(x, "Config_CBox_SerialCom", [])
        with splitter(x, "splitter_5", "Horizontal", (160, 10, 375, 41)):
            button(x, "QPushButton", "Config_Butt_OpenSerial", "打开串口", sheet="background-color: rgb(185, 185, 185);")
            with splitter(x, "splitter", "Horizontal"):
                for name, text in (("Config_Butt_ReadParam", "读取参数"), ("Config_Butt_WriteParam", "写入参数"),
                                   ("Config_Butt_RecoverParam", "恢复参数"), ("Config_Butt_ResetDevice", "设备复位")):
                    button(x, "QPushButton", name, text, sheet=GREY)


if __name__ == "__main__":
    sys.exit(formxml.run(REGION, block, __doc__))
