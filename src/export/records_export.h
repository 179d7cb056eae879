#pragma once

#include <QList>

#include "export/document_tc3.h"
#include "export/export_table.h"

class TAgilent;
class TDataAgilent;

// The driver's records as the writers' tables.

// The time axis then the given channels (1, 2) of the current acquisition, samples debut to
// fin (clamped to the record).
QList<ColonneExport> colonnesAcquisition(const TAgilent& agilent, const QList<int>& voies,
                                         int debut, int fin);

// Channels 1 and 2 of samples debut..fin, whatever their display state.
PageCourbes pageCourante(const TAgilent& agilent);
PageCourbes pageStockee(const TDataAgilent& copie);

// The DSO1000 window's "Tracella" with stored curves: the document "DSO.tc3" in the
// application-data folder, then Tracella is asked to open it.
bool envoieCourbesStockees(const TAgilent& agilent, const QList<const TDataAgilent*>& copies);
