#pragma once

#include "drivers/agilent.h"
#include "scope/dsox2000_form.h"

// The InfiniiVision window as the program opens it: over the program's oscilloscope driver,
// sending to Tracella through the partner link, writing CSV files with the CSV options in force.
// The window owns its view of the driver; the driver outlives it.
TDSOX2000OscilloForm* creeFenetreDSOX(TAgilent& agilent, QWidget* parent = nullptr);
