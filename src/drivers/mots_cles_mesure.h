#pragma once

#include <QByteArray>

#include "drivers/sample_decoding.h"

// The keyword of an automatic measurement as the family's programming guide spells it. The
// program's tables name measurements by the short forms of the InfiniiVision and DSO1000 guides
// (VAV, RIS, FALL, PDUT...); the instruments refuse a header that is neither the short nor the
// long form of their own keyword (-113 "Undefined header"):
//   InfiniiVision: the positive duty cycle is DUTYcycle (DUTY), not PDUTycycle;
//   DS1000Z (:MEASure:ITEM): the mean is VAVG, rise and fall times RTIMe and FTIMe.
// Any other keyword is passed on unchanged.
QByteArray motCleMesure(const QByteArray& command, CodeFamily famille);
