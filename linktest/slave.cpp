#include "dialog.h"
#include "buffers.h"
#include "settings.h"
#include "ui_dialog.h"

void Dialog::on_Slaver_Butt_Refresh_clicked() {}
void Dialog::on_Slaver_Butt_OpenAll_clicked() {}
void Dialog::on_Slaver_Butt_Tx_clicked() {}

// The fifteen positions share one implementation; the numbered slots only name the position.
void Dialog::Slaver_Serial1RxProcess() { slaverRxProcess(0); }
void Dialog::Slaver_Serial2RxProcess() { slaverRxProcess(1); }
void Dialog::Slaver_Serial3RxProcess() { slaverRxProcess(2); }
void Dialog::Slaver_Serial4RxProcess() { slaverRxProcess(3); }
void Dialog::Slaver_Serial5RxProcess() { slaverRxProcess(4); }
void Dialog::Slaver_Serial6RxProcess() { slaverRxProcess(5); }
void Dialog::Slaver_Serial7RxProcess() { slaverRxProcess(6); }
void Dialog::Slaver_Serial8RxProcess() { slaverRxProcess(7); }
void Dialog::Slaver_Serial9RxProcess() { slaverRxProcess(8); }
void Dialog::Slaver_Serial10RxProcess() { slaverRxProcess(9); }
void Dialog::Slaver_Serial11RxProcess() { slaverRxProcess(10); }
void Dialog::Slaver_Serial12RxProcess() { slaverRxProcess(11); }
void Dialog::Slaver_Serial13RxProcess() { slaverRxProcess(12); }
void Dialog::Slaver_Serial14RxProcess() { slaverRxProcess(13); }
void Dialog::Slaver_Serial15RxProcess() { slaverRxProcess(14); }
void Dialog::Slaver_Serial1RxTimeOut() { slaverRxTimeOut(0); }
void Dialog::Slaver_Serial2RxTimeOut() { slaverRxTimeOut(1); }
void Dialog::Slaver_Serial3RxTimeOut() { slaverRxTimeOut(2); }
void Dialog::Slaver_Serial4RxTimeOut() { slaverRxTimeOut(3); }
void Dialog::Slaver_Serial5RxTimeOut() { slaverRxTimeOut(4); }
void Dialog::Slaver_Serial6RxTimeOut() { slaverRxTimeOut(5); }
void Dialog::Slaver_Serial7RxTimeOut() { slaverRxTimeOut(6); }
void Dialog::Slaver_Serial8RxTimeOut() { slaverRxTimeOut(7); }
void Dialog::Slaver_Serial9RxTimeOut() { slaverRxTimeOut(8); }
void Dialog::Slaver_Serial10RxTimeOut() { slaverRxTimeOut(9); }
void Dialog::Slaver_Serial11RxTimeOut() { slaverRxTimeOut(10); }
void Dialog::Slaver_Serial12RxTimeOut() { slaverRxTimeOut(11); }
void Dialog::Slaver_Serial13RxTimeOut() { slaverRxTimeOut(12); }
void Dialog::Slaver_Serial14RxTimeOut() { slaverRxTimeOut(13); }
void Dialog::Slaver_Serial15RxTimeOut() { slaverRxTimeOut(14); }

void Dialog::slaverRxProcess(int k) { Q_UNUSED(k) }
void Dialog::slaverRxTimeOut(int k) { Q_UNUSED(k) }
void Dialog::Slaver_SerialTxOnTime() {}
void Dialog::on_Slaver_Butt_ClearCounter_clicked() {}
void Dialog::on_Slaver_Butt_ClearRx_clicked() {}
void Dialog::Slaver_SetPortLabels() {}
void Dialog::Slaver_ShowRxData(QByteArray frame) { Q_UNUSED(frame) }
void Dialog::Slaver_SendAll() {}
void Dialog::parsePortList(QString text, QString (&names)[15], quint8 &count) { Q_UNUSED(text) Q_UNUSED(names) Q_UNUSED(count) }
void Dialog::enterSlavePage() {}
void Dialog::Slaver_ResetPortLabels() {}
