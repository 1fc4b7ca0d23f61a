#ifndef DIALOG_H
#define DIALOG_H

#include "buffers.h"

#include <QByteArray>
#include <QDialog>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QLineEdit;
class Ui_Dialog;

// The one window of the tool. It holds the state of all three pages, owns every port and timer,
// and every reaction is one of its slots. Members are grouped by page; their order is fixed
// because it is the order of construction (and, reversed, of destruction).
class Dialog : public QDialog
{
    Q_OBJECT

public:
    explicit Dialog(QWidget *parent = nullptr);
    ~Dialog();

    // Text helpers shared by the link-test pages (linktest/helpers.cpp); pure, so tests and fuzzers
    // reach them directly.
    static QByteArray HexTextToBytes(const QString &text);
    static QString BytesToHexText(const QByteArray &bytes);
    static QString NumberToText(qint32 value);
    static void ShowNumber(QLineEdit *edit, qint32 value);

    // Slave page (linktest/slave.cpp): splits the port list text into names appended after the
    // `count` already stored. Never stores more than the fifteen positions that exist.
    static void parsePortList(QString text, QString (&names)[SlaverPositions], quint8 &count);

    // The port list (app/dialog.cpp) comes from QSerialPortInfo unless a test puts its own lines in
    // its place.
    using PortNameSource = std::function<QStringList()>;
    static void setPortNameSource(PortNameSource source);
    static QStringList availablePortNames();

private slots:
    // page switching (app/dialog.cpp); each page's entry is declared below with that page
    void on_MainTabWigdet_currentChanged(int index);
    // configuration page (config/config.cpp; the batch's Config_AutoConfigProcess and
    // on_Config_Vask_Butt_AutoConfig_clicked are in config/batch.cpp)
    void on_Config_Butt_OpenSerial_clicked();
    void on_Config_Butt_ReadParam_clicked();
    void Config_SerialRxProcess();
    void Config_SerialRxTimeoutProcess();
    void Config_AutoConfigProcess();
    void on_Config_Butt_WriteParam_clicked();
    void on_Config_Butt_RecoverParam_clicked();
    void on_Config_Butt_ResetDevice_clicked();
    void on_Config_Vask_Butt_AutoConfig_clicked();
    // master page (linktest/master.cpp)
    void on_Master_Butt_OpenSerial_clicked();
    void on_Master_Butt_ClearData_clicked();
    void on_Master_Butt_ClearCounter_clicked();
    void on_Master_Butt_SysCmd_clicked();
    void Master_SerialRxProcess();
    void Master_SerialRxTimeoutProcess();
    void Master_SerialTxTimeoutProcess();
    void on_Master_Butt_Tx_clicked();
    // slave page (linktest/slave.cpp)
    void on_Slaver_Butt_Refresh_clicked();
    void on_Slaver_Butt_OpenAll_clicked();
    void on_Slaver_Butt_Tx_clicked();
    void Slaver_Serial1RxProcess();
    void Slaver_Serial2RxProcess();
    void Slaver_Serial3RxProcess();
    void Slaver_Serial4RxProcess();
    void Slaver_Serial5RxProcess();
    void Slaver_Serial6RxProcess();
    void Slaver_Serial7RxProcess();
    void Slaver_Serial8RxProcess();
    void Slaver_Serial9RxProcess();
    void Slaver_Serial10RxProcess();
    void Slaver_Serial11RxProcess();
    void Slaver_Serial12RxProcess();
    void Slaver_Serial13RxProcess();
    void Slaver_Serial14RxProcess();
    void Slaver_Serial15RxProcess();
    void Slaver_Serial1RxTimeOut();
    void Slaver_Serial2RxTimeOut();
    void Slaver_Serial3RxTimeOut();
    void Slaver_Serial4RxTimeOut();
    void Slaver_Serial5RxTimeOut();
    void Slaver_Serial6RxTimeOut();
    void Slaver_Serial7RxTimeOut();
    void Slaver_Serial8RxTimeOut();
    void Slaver_Serial9RxTimeOut();
    void Slaver_Serial10RxTimeOut();
    void Slaver_Serial11RxTimeOut();
    void Slaver_Serial12RxTimeOut();
    void Slaver_Serial13RxTimeOut();
    void Slaver_Serial14RxTimeOut();
    void Slaver_Serial15RxTimeOut();
    void Slaver_SerialTxOnTime();
    void on_Slaver_Butt_ClearCounter_clicked();
    void on_Slaver_Butt_ClearRx_clicked();

private:
    // window (app/dialog.cpp)
    void RefreshSerialPortList();
    void closeOnLostDevice(QSerialPort &port);

    // configuration page: entry, widget enabling, sending and replies (config/config.cpp)
    void enterConfigPage();
    void Config_DisableWidgets();
    void Config_EnableWidgets();
    void configWrite(const QByteArray &bytes);
    void configAwaitReply(bool &pending, const QString &progress);
    static bool configIsAck(const QByteArray &frame);
    void configSetParamGroupsEnabled(bool enabled);
    // configuration page: the parameter block and the form (config/params.cpp)
    void Config_BuildParamFrame();
    void Config_SendParamFrame();
    void Config_ShowParams();
    void configWriteParamBlock();
    // configuration page: batch addressing (config/batch.cpp)
    void configBatchEvaluate(const QByteArray &frame);
    void configBatchStop();

    // master page (linktest/master.cpp)
    void enterMasterPage();
    void Master_ResetCounters();
    void Master_ShowSlaverCount(quint8 addr);

    // slave page (linktest/slave.cpp)
    void enterSlavePage();
    void Slaver_ResetPortLabels();
    void Slaver_SetPortLabels();
    void Slaver_ShowRxData(QByteArray frame);
    void Slaver_SendAll();
    void slaverRxProcess(int k);
    void slaverRxTimeOut(int k);

    Ui_Dialog *ui;
    int MainTabIndex = 0;

    // configuration page
    bool Config_SerialOpen = false;
    bool Config_WaitReply = false;
    bool Config_ReadPending = false;
    bool Config_WritePending = false;
    bool Config_RecoverPending = false;
    bool Config_AutoRunning = false;
    bool Config_AutoWriteSent = false;
    quint8 Config_AutoCurrentId = 1;
    quint8 Config_AutoEndId = 1;
    QSerialPort Config_Serial;
    QTimer Config_RxTimer;
    QTimer Config_AutoTimer;

    // master page
    QSerialPort Master_Serial;
    QTimer Master_RxTimer;
    QTimer Master_TxTimer;
    quint8 Master_SlaverCount = 0;
    // 255 reads as "past the end" at the first tick that carries an address, so the sweep starts at
    // the start address (or sends 255 itself when that is the end): never an address outside it.
    quint8 Master_NextAddr = 255;
    quint32 Master_RxCount[MasterAddresses] = {};
    bool Master_SerialOpen = false;
    bool Master_SyncRunning = false;
    bool Master_TxRunning = false;
    bool Master_SlaverSeen[MasterAddresses] = {};

    // slave page
    QSerialPort Slaver_Serial[SlaverPositions];
    QTimer Slaver_RxTimer[SlaverPositions];
    QString Slaver_PortName[SlaverPositions];
    quint32 Slaver_RxCount[SlaverPositions] = {};
    QTimer Slaver_TxTimer;
    quint8 Slaver_PortCount = 0;
    quint8 Slaver_OpenOkNum = 0;
    quint8 Slaver_OpenErrorNum = 0;
    bool Slaver_AllOpen = false;
    bool Slaver_TxRunning = false;
};

#endif // DIALOG_H
