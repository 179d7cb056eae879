#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// The stored-curves document: a Tracella document file ("DSO.tc3") holding the current
// acquisition and every stored curve of the DSO1000 window, each as a page of index, channel 1
// and channel 2 in volts.

struct PageCourbes {
    std::vector<double> v1;  // channel 1, volts (NaN for a hole)
    std::vector<double> v2;  // channel 2, volts
};

// A page value: seven significant digits with '.', and at least two exponent digits in the
// exponent form (1.5E-05, 2.5E07).
QByteArray formatValeurPage(double x);

// The whole document, every line ended by CR LF. `courante` becomes the page "Oscillo XY",
// `stockees` follow with an empty comment.
QByteArray documentCourbes(const QString& nomVoie1, const QString& nomVoie2,
                           const QString& executable, const PageCourbes& courante,
                           const QList<PageCourbes>& stockees);

// Writes the document into "DSO.tc3" of the folder and asks Tracella to open it. A file that
// cannot be written gives the input/output error message and no order is sent. Returns
// whether the file was written.
bool envoieCourbesStockees(const QString& dossier, const QString& nomVoie1, const QString& nomVoie2,
                           const PageCourbes& courante, const QList<PageCourbes>& stockees);
