#include <algorithm>

#include "drivers/agilent.h"
#include "drivers/analysis_table.h"
#include "platform/clock.h"

// The result table of the built-in frequency response analysis (DSOX1102G and relatives).

namespace {

struct NomColonne {
    const char16_t* nom;
    const char16_t* unite;
    const char16_t* signif;
};

const NomColonne kColonnes[4] = {
    {u"f", u"Hz", u"fréquence"},
    {u"Ampl", u"V", u"amplitude crête à crête"},
    {u"G", u"dB", u"gain"},
    {u"phi", u"°", u"phase"},
};

// An analysis answers at most a few hundred points of about 60 characters.
constexpr qsizetype kAnswerLimit = 8 * 1024 * 1024;

}  // namespace

void TAgilent::litValeursFreqAnalysis() {
    // The analysis must be complete before its table is asked for.
    waitOPC();
    litTableFreqAnalysis();
}

void TAgilent::litTableFreqAnalysis() {
    for (int k = 0; k < 4; ++k) {
        if (!voiesF[k]) voiesF[k] = std::make_unique<TvoieFRAN>();
        voiesF[k]->Nom = QString::fromUtf16(kColonnes[k].nom);
        voiesF[k]->nomUnite = QString::fromUtf16(kColonnes[k].unite);
        voiesF[k]->Signif = QString::fromUtf16(kColonnes[k].signif);
    }
    messageLecture.clear();
    // The table is the answer to the query ":FRAN:DATA?": a definite-length block of text
    // lines, read whole so that nothing of it is left for the next query.
    send(":FRAN:DATA?");
    platform::pauseResponsive(1000);
    const QByteArray answer = readAnswerBytes(kAnswerLimit);

    const AnalysisParse r =
        parseAnalysisLines(analysisLines(answer),
                           {voiesF[0].get(), voiesF[1].get(), voiesF[2].get(), voiesF[3].get()});
    if (r.failed)
        messageLecture = QStringLiteral("Erreur de conversion dans la réponse de l'oscilloscope");
    else if (r.truncated)
        noteTruncated();
    NbrePoints = r.rows;
    debut = 0;
    fin = static_cast<indiceVecteurOsc>(r.rows - 1);
}
