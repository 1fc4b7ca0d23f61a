#include "dialog.h"
#include "buffers.h"
#include "ui_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>

namespace {

// Every field is one byte; an index or value is cut to its low eight bits, so a combo box
// without a current item (-1) goes out as FF.
unsigned char comboByte(const QComboBox *box)
{
    return static_cast<unsigned char>(box->currentIndex() & 0xFF);
}

unsigned char spinByte(const QSpinBox *box)
{
    return static_cast<unsigned char>(box->value() & 0xFF);
}

unsigned char flagByte(const QAbstractButton *button)
{
    return button->isChecked() ? 1 : 0;
}

// A number the module sends beyond the item list leaves the box blank instead of picking a
// neighbour, so the next write shows the user's attention is needed (it carries FF).
void showCombo(QComboBox *box, unsigned char value)
{
    box->setCurrentIndex(value < box->count() ? int(value) : -1);
}

} // namespace

void Dialog::Config_BuildParamFrame()
{
    unsigned char *frame = DeviceParamBlock;
    frame[0] = 0xC0;
    frame[1] = 0x00;
    frame[2] = comboByte(ui->Config_Vask_CBox_BaudRate);
    frame[3] = comboByte(ui->Config_Vask_CBox_Parity);
    frame[4] = comboByte(ui->Config_Vask_CBox_StopBit);
    frame[5] = spinByte(ui->Config_Vask_SBox_Channel);
    frame[6] = comboByte(ui->Config_Vask_CBox_AirSpeed);
    frame[7] = comboByte(ui->Config_Vask_CBox_PowerLevel);
    frame[8] = spinByte(ui->Config_Vask_SBox_DeviceId);
    frame[9] = spinByte(ui->Config_Vask_SBox_WakeTime);
    // The module wants the slave switch before the master one, the reverse of the form.
    frame[10] = flagByte(ui->Config_Vask_SlaverAddr);
    frame[11] = flagByte(ui->Config_Vask_MasterAddr);
    frame[12] = spinByte(ui->Config_Vask_SBox_NetId);
    frame[13] = flagByte(ui->Config_Vask_RButt_Master);
    frame[14] = comboByte(ui->Config_Vask_CBox_SystemLevel);
    frame[15] = flagByte(ui->Config_Vask_MasterTrans);
    frame[16] = flagByte(ui->Config_Vask_Aux);
    frame[17] = flagByte(ui->Config_Vask_FlishPacket);
}

void Dialog::Config_SendParamFrame()
{
    Config_BuildParamFrame();
    configWriteParamBlock();
}

void Dialog::configWriteParamBlock()
{
    configWrite(QByteArray(reinterpret_cast<const char *>(DeviceParamBlock), DeviceParamBlockSize));
}

void Dialog::Config_ShowParams()
{
    // A read reply lies in the block from byte 0: body byte i at block byte i.
    const unsigned char *body = DeviceParamBlock;
    showCombo(ui->Config_Vask_CBox_BaudRate, body[0]);
    showCombo(ui->Config_Vask_CBox_Parity, body[1]);
    showCombo(ui->Config_Vask_CBox_StopBit, body[2]);
    ui->Config_Vask_SBox_Channel->setValue(body[3]);
    showCombo(ui->Config_Vask_CBox_AirSpeed, body[4]);
    showCombo(ui->Config_Vask_CBox_PowerLevel, body[5]);
    ui->Config_Vask_SBox_DeviceId->setValue(body[6]);
    ui->Config_Vask_SBox_WakeTime->setValue(body[7]);
    ui->Config_Vask_SlaverAddr->setChecked(body[8] == 1);
    ui->Config_Vask_MasterAddr->setChecked(body[9] == 1);
    ui->Config_Vask_SBox_NetId->setValue(body[10]);
    if (body[11] == 1)
        ui->Config_Vask_RButt_Master->setChecked(true);
    else
        ui->Config_Vask_RButt_Slaver->setChecked(true);
    showCombo(ui->Config_Vask_CBox_SystemLevel, body[12]);
    ui->Config_Vask_MasterTrans->setChecked(body[13] == 1);
    ui->Config_Vask_Aux->setChecked(body[14] == 1);
    ui->Config_Vask_FlishPacket->setChecked(body[15] == 1);
}
