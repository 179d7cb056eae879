/*
 * Creates the Qt application and hands it to lanceOscilab, whose result is the exit code.
 */
#include <QApplication>

#include "app/main_window.h"
#include "app/startup.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    return lanceOscilab(application);
}
