#include <QProgressBar>
#include <algorithm>
#include <limits>

#include "drivers/agilent.h"
#include "drivers/record_analysis.h"
#include "drivers/waveform_preamble.h"
#include "link/visa_session.h"
#include "link/visa_status.h"
#include "platform/clock.h"

// What the acquisition records hold between reads, and the pieces every reader shares.

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Past this many bytes of one answer, the rest is read and thrown away: no block the drivers
// read is longer (65536 words plus a header), and a runaway answer must not fill the memory.
constexpr qsizetype kDiscardLimit = 4 * 1024 * 1024;
// Bytes asked for by one binary read.
constexpr qsizetype kBlockChunk = 65536;

}  // namespace

double TAgilent::GetValeur(indiceVoieOsc voie, int i) const {
    if (i < 0 || i >= kSamplesPerChannel) return kNaN;
    const TvoieOsc& v = voies[voie];
    const int c = v.code(i);
    if (isNoValueCode(codeFamily(), c)) return kNaN;
    return voltsOfCode(codeFamily(), v, c);
}

double TAgilent::valeurVolt(indiceVoieOsc voie, int valeurI) const {
    const CodeFamily family = codeFamily();
    if (family == CodeFamily::InfiniiVision && isNoValueCode(family, valeurI)) return kNaN;
    return voltsOfCode(family, voies[voie], valeurI);
}

int TAgilent::zero(indiceVoieOsc voie) const {
    return zeroCode(codeFamily(), voies[voie]);
}

void TAgilent::ChercheUnTour(bool demiTour) {
    const TourBounds t = chercheUnTour(voies, NbrePoints, demiTour);
    debut = static_cast<indiceVecteurOsc>(t.debut);
    fin = static_cast<indiceVecteurOsc>(t.fin);
}

void TAgilent::sauve(TDataAgilent& data) const {
    data.debut = debut;
    data.fin = fin;
    for (int k = 1; k <= 2; ++k) {
        data.voies[k].Origine = voies[k].Origine;
        data.voies[k].Increment = voies[k].Increment;
        data.voies[k].Reference = voies[k].Reference;
        data.voies[k].valeurInt = voies[k].valeurInt;
    }
    data.NbrePoints = NbrePoints;
    data.codage = codage;
    data.infiniVision = infiniVision;
    data.RigolDSZ = rigolDSZ;
}

bool TAgilent::litPreambule(indiceVoieOsc voie) {
    const std::optional<WaveformPreamble> p = parseWaveformPreamble(getString("WAV:PRE?"));
    if (!p) return false;
    NbrePoints = std::clamp(p->points, 0, kSamplesPerChannel);
    debut = 0;
    fin = static_cast<indiceVecteurOsc>(NbrePoints - 1);
    avgCount = p->count;
    voieT.Increment = std::abs(p->xIncrement);
    // A record that starts after the trigger is drawn from t = 0.
    voieT.Origine = p->xOrigin > 0 ? 0.0 : p->xOrigin;
    voieT.Reference = p->xReference;
    TvoieOsc& v = voies[voie];
    v.Increment = p->yIncrement;
    v.Origine = p->yOrigin;
    v.Reference = p->yReference;
    return true;
}

void TAgilent::setProgressMaximum(int maximum) {
    if (ProgressBar) ProgressBar->setMaximum(maximum);
}

void TAgilent::setProgress(int position, bool repaint) {
    if (!ProgressBar) return;
    ProgressBar->setValue(position);
    if (repaint) ProgressBar->repaint();
}

void TAgilent::noteTruncated() {
    messageLecture =
        QStringLiteral("Enregistrement trop long : seuls les %1 premiers points ont été gardés")
            .arg(kSamplesPerChannel);
}

QByteArray TAgilent::readAnswerBytes(qsizetype limit) {
    QByteArray kept;
    reponseVisa = transport::kStatusSuccess;
    // A re-labelled session exchanges nothing.
    if (usb != oVisaCom || !io) return kept;
    qsizetype total = 0;
    for (;;) {
        QByteArray chunk;
        const std::int32_t status = io->readBytes(kBlockChunk, chunk);
        reponseVisa = status;
        total += chunk.size();
        if (kept.size() < limit) kept.append(chunk.left(limit - kept.size()));
        platform::processEvents();
        if (status != transport::kStatusMaxCount || chunk.isEmpty() || total > kDiscardLimit) break;
    }
    return kept;
}
