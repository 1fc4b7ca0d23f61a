#include "dialog.h"
#include "buffers.h"
#include "ui_dialog.h"

void Dialog::Config_BuildParamFrame() {}
void Dialog::Config_SendParamFrame() {}
void Dialog::Config_ShowParams() {}
