#include "scope/fenetre_dsox.h"

#include "export/csv_options.h"
#include "export/form_dde.h"
#include "export/options_csv.h"
#include "scope/oscillo_agilent.h"

namespace {

// Holds the driver view so that it is built before the window that refers to it.
struct VueDriver {
    explicit VueDriver(TAgilent& agilent) : oscillo(agilent) {}
    OscilloAgilent oscillo;
};

class FenetreDSOX : private VueDriver, public TDSOX2000OscilloForm {
  public:
    FenetreDSOX(TAgilent& agilent, QWidget* parent)
        : VueDriver(agilent), TDSOX2000OscilloForm(oscillo, parent) {}
};

}  // namespace

TDSOX2000OscilloForm* creeFenetreDSOX(TAgilent& agilent, QWidget* parent) {
    auto* f = new FenetreDSOX(agilent, parent);
    f->envoiTracella = [](bool nouveauDocument, const QList<QByteArray>& lignes) {
        return TFormDDE::instance().Execute(nouveauDocument ? eLoad : eAdd, lignes, QString());
    };
    f->optionsCSV = [] {
        // The options window is made on first use, which applies the stored choices.
        optionsCSV();
        return OptionsCsvDSOX{separateurCSV(), dataOnly()};
    };
    return f;
}
