#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Oscilab"));
    QApplication::setApplicationDisplayName(QStringLiteral("Oscilloscope USB Tracella"));

    QWidget window;
    window.setWindowTitle(QStringLiteral(
        "Acquisition avec oscilloscope Agilent/Keysight DSO, DSOX USB ou Rigol USB. Commande des "
        "GBF Agilent/Keysight"));
    window.resize(873, 129);
    window.show();
    return QApplication::exec();
}
