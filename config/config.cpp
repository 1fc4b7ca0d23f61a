#include "dialog.h"
#include "buffers.h"
#include "ui_dialog.h"

void Dialog::Config_DisableWidgets()
{
    if (ui->ConfigTabWigdet->currentIndex() != 0)
        return;
    ui->Config_Vask_UartGBox->setEnabled(false);
    ui->Config_Vask_Rf_GBox->setEnabled(false);
    ui->Config_Vask_Sys_GBox->setEnabled(false);
    ui->Config_Vask_AtuoNet_GBox->setEnabled(false);
    ui->Config_Butt_ReadParam->setEnabled(false);
    ui->Config_Butt_WriteParam->setEnabled(false);
    ui->Config_Butt_RecoverParam->setEnabled(false);
    ui->Config_Butt_ResetDevice->setEnabled(false);
}

void Dialog::Config_EnableWidgets()
{
    if (ui->ConfigTabWigdet->currentIndex() != 0)
        return;
    ui->Config_Vask_UartGBox->setEnabled(true);
    ui->Config_Vask_Rf_GBox->setEnabled(true);
    ui->Config_Vask_Sys_GBox->setEnabled(true);
    ui->Config_Vask_AtuoNet_GBox->setEnabled(true);
}

void Dialog::on_Config_Butt_OpenSerial_clicked() {}
void Dialog::on_Config_Butt_ReadParam_clicked() {}
void Dialog::Config_SerialRxProcess() {}
void Dialog::Config_SerialRxTimeoutProcess() {}
void Dialog::on_Config_Butt_WriteParam_clicked() {}
void Dialog::on_Config_Butt_RecoverParam_clicked() {}
void Dialog::on_Config_Butt_ResetDevice_clicked() {}

void Dialog::enterConfigPage() {}
