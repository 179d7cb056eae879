#pragma once

class QApplication;

// The program's run: start-up in its fixed order, the main window's life, the shut-down.
// Returns the process exit code.
int lanceOscilab(QApplication& application);
