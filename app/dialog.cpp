/*
 * Builds the window and wires its ports to their page slots. The constructor sets up the form,
 * picks the master page's default choices and fills the port list for the tab shown first. It then
 * connects every port's readyRead and every timer's timeout to the slot that handles it, and makes
 * each port close itself on read or resource errors. Port names come from a replaceable source,
 * which a test can swap in for QSerialPortInfo through setPortNameSource. A tab change sends
 * control to the entry routine of the page at that index.
 */
#include "dialog.h"
#include "buffers.h"
#include "ui_dialog.h"

#include <QSerialPortInfo>

namespace {
// The function-local static is created on first use, so setPortNameSource works whether or not a
// Dialog exists yet; an empty function means no source was set.
Dialog::PortNameSource &portNameSource()
{
    static Dialog::PortNameSource source;
    return source;
}
} // namespace

void Dialog::setPortNameSource(PortNameSource source)
{
    portNameSource() = std::move(source);
}

// A set source's list is returned unchanged; otherwise the names are those of the ports
// QSerialPortInfo reports at this moment.
QStringList Dialog::availablePortNames()
{
    if (portNameSource())
        return portNameSource()();
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names.append(info.portName());
    return names;
}

Dialog::Dialog(QWidget *parent)
    : QDialog(parent),
      ui(new Ui_Dialog)
{
    // The flags given replace the dialog's defaults, so only these two button hints are requested.
    setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Mirta参数配置及测试软件_V1.2"));

    // The page flags start false by their member initialisers.
    Config_DisableWidgets();
    // Picks the fourth baud-rate entry and the second data-bit entry of the form's lists as the
    // master page's starting choices.
    ui->Master_CBox_BaudRate->setCurrentIndex(3);
    ui->Master_CBox_DataBit->setCurrentIndex(1);

    // Runs after setupUi because it reads the current tab and fills that page's widgets.
    RefreshSerialPortList();

    connect(&Config_Serial, &QSerialPort::readyRead, this, &Dialog::Config_SerialRxProcess);
    connect(&Config_RxTimer, &QTimer::timeout, this, &Dialog::Config_SerialRxTimeoutProcess);
    connect(&Config_AutoTimer, &QTimer::timeout, this, &Dialog::Config_AutoConfigProcess);
    connect(&Master_Serial, &QSerialPort::readyRead, this, &Dialog::Master_SerialRxProcess);
    connect(&Master_RxTimer, &QTimer::timeout, this, &Dialog::Master_SerialRxTimeoutProcess);
    connect(&Master_TxTimer, &QTimer::timeout, this, &Dialog::Master_SerialTxTimeoutProcess);

    using Slot = void (Dialog::*)();
    // Position k of both tables goes with Slaver_Serial[k] and Slaver_RxTimer[k], so
    // Slaver_Serial1RxProcess serves index 0; reordering an entry hands a port's data to another
    // position's slot.
    static const Slot RxSlots[SlaverPositions] = {
        &Dialog::Slaver_Serial1RxProcess,  &Dialog::Slaver_Serial2RxProcess,  &Dialog::Slaver_Serial3RxProcess,
        &Dialog::Slaver_Serial4RxProcess,  &Dialog::Slaver_Serial5RxProcess,  &Dialog::Slaver_Serial6RxProcess,
        &Dialog::Slaver_Serial7RxProcess,  &Dialog::Slaver_Serial8RxProcess,  &Dialog::Slaver_Serial9RxProcess,
        &Dialog::Slaver_Serial10RxProcess, &Dialog::Slaver_Serial11RxProcess, &Dialog::Slaver_Serial12RxProcess,
        &Dialog::Slaver_Serial13RxProcess, &Dialog::Slaver_Serial14RxProcess, &Dialog::Slaver_Serial15RxProcess,
    };
    static const Slot TimeoutSlots[SlaverPositions] = {
        &Dialog::Slaver_Serial1RxTimeOut,  &Dialog::Slaver_Serial2RxTimeOut,  &Dialog::Slaver_Serial3RxTimeOut,
        &Dialog::Slaver_Serial4RxTimeOut,  &Dialog::Slaver_Serial5RxTimeOut,  &Dialog::Slaver_Serial6RxTimeOut,
        &Dialog::Slaver_Serial7RxTimeOut,  &Dialog::Slaver_Serial8RxTimeOut,  &Dialog::Slaver_Serial9RxTimeOut,
        &Dialog::Slaver_Serial10RxTimeOut, &Dialog::Slaver_Serial11RxTimeOut, &Dialog::Slaver_Serial12RxTimeOut,
        &Dialog::Slaver_Serial13RxTimeOut, &Dialog::Slaver_Serial14RxTimeOut, &Dialog::Slaver_Serial15RxTimeOut,
    };
    for (int k = 0; k < SlaverPositions; ++k)
        connect(&Slaver_Serial[k], &QSerialPort::readyRead, this, RxSlots[k]);
    for (int k = 0; k < SlaverPositions; ++k)
        connect(&Slaver_RxTimer[k], &QTimer::timeout, this, TimeoutSlots[k]);
    connect(&Slaver_TxTimer, &QTimer::timeout, this, &Dialog::Slaver_SerialTxOnTime);

    // Covers the configuration port, the master port and all fifteen slave ports.
    closeOnLostDevice(Config_Serial);
    closeOnLostDevice(Master_Serial);
    for (QSerialPort &port : Slaver_Serial)
        closeOnLostDevice(port);
}

Dialog::~Dialog()
{
    delete ui;
}

// A pulled USB adapter leaves the port reading 0 bytes on every poll while Qt reports ReadError
// over and over and keeps it open, which burns a whole core. Closing it ends that; the page's own
// button still closes and opens as usual afterwards.
void Dialog::closeOnLostDevice(QSerialPort &port)
{
    // The port is a member of this window, so the reference captured by the lambda lives as long
    // as the connection's context; isOpen keeps repeated errors from closing it again.
    connect(&port, &QSerialPort::errorOccurred, this, [&port](QSerialPort::SerialPortError error) {
        if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && port.isOpen())
            port.close();
    });
}

void Dialog::RefreshSerialPortList()
{
    // The current tab is stored first because it decides the target: tabs 0 and 1 get combo box
    // entries, and tab 2 gets one comma-separated line.
    MainTabIndex = ui->MainTabWigdet->currentIndex();
    const QStringList names = availablePortNames();
    switch (MainTabIndex) {
    case 0:
    case 1: {
        QComboBox *box = MainTabIndex == 0 ? ui->Config_CBox_SerialCom : ui->Master_CBox_SerialCom;
        box->clear();
        for (const QString &name : names)
            box->insertItem(box->count(), QIcon(), name, QVariant());
        break;
    }
    case 2: {
        ui->Slaver_LEdit_ComList->clear();
        QString text;
        for (const QString &name : names)
            text += name + QLatin1Char(',');
        ui->Slaver_LEdit_ComList->setText(text);
        break;
    }
    // Any other tab index leaves all lists as they are.
    default:
        break;
    }
}

void Dialog::on_MainTabWigdet_currentChanged(int index)
{
    switch (index) {
    case 0:
        enterConfigPage();
        break;
    case 1:
        enterMasterPage();
        break;
    case 2:
        enterSlavePage();
        break;
    default:
        break;
    }
}
