#include "app/mode_windows.h"

// One entry per mode window of the program, for example
//   factories[FenetreMode::oscilloInfiniiVision] = {[] { return new TDSOX2000OscilloForm; }, {}};
ModeWindowFactories fabriquesFenetresMode() {
    ModeWindowFactories factories;
    return factories;
}
