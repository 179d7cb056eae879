#pragma once

class QWidget;
class TAgilent;
class TMultimetreForm;

// The multimeter window of the program: sending through the partner link.
TMultimetreForm* creeFenetreMultimetre(TAgilent& agilent, QWidget* parent = nullptr);
