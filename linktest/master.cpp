#include "dialog.h"
#include "buffers.h"
#include "settings.h"
#include "ui_dialog.h"

void Dialog::on_Master_Butt_OpenSerial_clicked() {}
void Dialog::on_Master_Butt_ClearData_clicked() {}
void Dialog::on_Master_Butt_ClearCounter_clicked() {}
void Dialog::on_Master_Butt_SysCmd_clicked() {}
void Dialog::Master_SerialRxProcess() {}
void Dialog::Master_SerialRxTimeoutProcess() {}
void Dialog::Master_SerialTxTimeoutProcess() {}
void Dialog::on_Master_Butt_Tx_clicked() {}
void Dialog::Master_ShowSlaverCount(quint8 addr) { Q_UNUSED(addr) }

void Dialog::enterMasterPage() {}
void Dialog::Master_ResetCounters() {}
