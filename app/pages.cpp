/*
 * Sends each tab change to that page's entry routine; unknown indices are ignored.
 */
#include "dialog.h"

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
