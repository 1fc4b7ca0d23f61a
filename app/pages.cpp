#include "dialog.h"
#include "buffers.h"
#include "ui_dialog.h"

void Dialog::on_MainTabWigdet_currentChanged(int index) { Q_UNUSED(index) }
void Dialog::Master_ResetCounters() {}
void Dialog::Slaver_ResetPortLabels() {}
