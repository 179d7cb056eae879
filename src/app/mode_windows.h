#pragma once

#include <QWidget>
#include <functional>
#include <map>

// The windows the main window opens, one per working mode and instrument family, and how each
// is made. A mode layer hooks its window in by giving its factory to ModeWindowFactories (see
// mode_windows.cpp); until a factory is given, the button keeps its enabling rule and opens
// nothing.
enum class FenetreMode {
    oscilloDSO3000,        // TOscilloForm: DSO3000 over libusb and Rigol over its transport
    oscilloInfiniiVision,  // TDSOX2000OscilloForm: InfiniiVision and Rigol DS1000Z over VISA
    oscilloDSO1000,        // TDSO1000OscilloForm: other VISA oscilloscopes
    multimetre,            // TMultimetreForm
    bodeGBF,               // TBodeForm: sweep with a generator
    bodeIntegre,           // TKeysightBodeForm: the oscilloscope's own analysis
};

// What a mode window is told each time its button opens it.
struct OptionsMode {
    // The Bode sweep uses the oscilloscope's built-in generator.
    bool gbfInterne = false;
};

struct FabriqueFenetre {
    // Makes the window (without a parent: each mode window is a top-level window).
    std::function<QWidget*()> cree;
    // Optional: applies the options before the window is shown.
    std::function<void(QWidget*, const OptionsMode&)> prepare;
};

using ModeWindowFactories = std::map<FenetreMode, FabriqueFenetre>;

class TAgilent;
class TGBF;

// The factories of the mode windows built into the program, over the oscilloscope driver of
// the run and, for the windows that drive one, the external generator's.
ModeWindowFactories fabriquesFenetresMode(TAgilent& agilent, TGBF* gbf = nullptr);
