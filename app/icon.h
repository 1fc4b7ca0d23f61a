#ifndef ICON_H
#define ICON_H

// Gives the application (and so every top-level window and the Windows taskbar entry) the
// icon compiled in from resources/mirta.qrc. Call once, after QApplication exists.
void installApplicationIcon();

#endif // ICON_H
