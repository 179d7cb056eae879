/*
 * Builds the stored-curves document as bytes. documentCourbes writes a fixed header declaring
 * three variables (index, V1, V2), an acquisition section naming the executable, and a graph of
 * channel 1 against channel 2, then one page per curve. envoieCourbesStockees writes the document
 * to DSO.tc3 and asks the Tracella link to load it.
 */
#include "export/document_tc3.h"

#include <QCoreApplication>
#include <QDir>
#include <limits>

#include "export/export_file.h"
#include "export/form_dde.h"
#include "platform/codepage.h"
#include "quantities/number_format.h"

QByteArray formatValeurPage(double x) {
    QByteArray text = formatValeurFichier(x).toLatin1();
    const qsizetype e = text.indexOf('E');
    if (e < 0) return text;
    // digits is the index of the first exponent digit, after an optional '-'. For "1.5E-5", e is 3
    // and digits is 5; one digit remains, so a '0' is inserted at 5, giving "1.5E-05".
    const qsizetype digits = e + 1 + (text.size() > e + 1 && text[e + 1] == '-' ? 1 : 0);
    if (text.size() - digits < 2) text.insert(digits, '0');
    return text;
}

namespace {

void page(QByteArray& doc, const QByteArray& commentaire, const PageCourbes& p) {
    const std::size_t n = p.v1.size();
    doc +=
        "\xA3"
        "1 PAGE COMMENT\r\n" +
        commentaire + "\r\n";
    // The page header carries the row count n; each row then holds index, V1 and V2 separated by
    // spaces, with a trailing space before CR LF.
    doc += '&' + QByteArray::number(qulonglong(n)) + " VALEUR VAR\r\n";
    for (std::size_t k = 0; k < n; ++k) {
        // A second channel shorter than the first gives NaN for its missing rows; the page length
        // always follows the first channel.
        const double v2 = k < p.v2.size() ? p.v2[k] : std::numeric_limits<double>::quiet_NaN();
        doc += QByteArray::number(qulonglong(k)) + ' ' + formatValeurPage(p.v1[k]) + ' ' +
               formatValeurPage(v2) + " \r\n";
    }
}

}  // namespace

QByteArray documentCourbes(const QString& nomVoie1, const QString& nomVoie2,
                           const QString& executable, const PageCourbes& courante,
                           const QList<PageCourbes>& stockees) {
    QByteArray doc;
    const auto line = [&doc](const QByteArray& l) { doc += l + "\r\n"; };
    line("NORVELIN TRACELLA WINDOWS 1.0");
    const auto section = [&](const char* keyword, std::initializer_list<const char*> entries) {
        // Each section's first line gives the entry count (3 here) before the keyword, and one
        // line per entry follows.
        line("\xA3" + QByteArray::number(qsizetype(entries.size())) + keyword);
        for (const char* entry : entries) line(QByteArray::fromRawData(entry, qstrlen(entry)));
    };
    section(" NOM VAR", {"num", "V1", "V2"});
    section(" GENRE VAR", {"0", "0", "0"});
    section(" UNITE VAR", {"", "V", "V"});
    section(" PRECISION VAR", {"4", "4", "4"});
    section(" SIGNIF VAR", {"index d'acquisition", "tension", "tension"});
    line(
        "\xA3"
        "2 ACQUISITION");
    line("Externe");
    line(platform::toCodePage(executable));
    line(
        "\xA3"
        "0 GRAPHE VAR");
    line("&1 TRACE");
    line("2");
    line("&1 COULEUR");
    line("255");
    line("&1 X");
    line(platform::toCodePage(nomVoie1));
    line("&1 Y");
    line(platform::toCodePage(nomVoie2));
    page(doc, "Oscillo XY", courante);
    for (const PageCourbes& p : stockees) page(doc, QByteArray(), p);
    return doc;
}

bool envoieCourbesStockees(const QString& dossier, const QString& nomVoie1, const QString& nomVoie2,
                           const PageCourbes& courante, const QList<PageCourbes>& stockees) {
    const QString chemin = QDir(dossier).filePath(QStringLiteral("DSO.tc3"));
    const QByteArray doc = documentCourbes(
        nomVoie1, nomVoie2, QCoreApplication::applicationFilePath(), courante, stockees);
    // The return value reflects only the file write; whether Tracella took the load order does not
    // change it.
    if (!ecritFichierExport(chemin, doc)) return false;
    TFormDDE::instance().Execute(eFileLoad, {}, QDir::toNativeSeparators(chemin));
    return true;
}
