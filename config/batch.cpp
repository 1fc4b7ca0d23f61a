#include "dialog.h"
#include "buffers.h"
#include "ui_dialog.h"

void Dialog::on_Config_Vask_Butt_AutoConfig_clicked() {}
void Dialog::Config_AutoConfigProcess() {}
void Dialog::configBatchEvaluate(const QByteArray &frame) { Q_UNUSED(frame) }
