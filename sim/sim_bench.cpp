/*
 * Builds the simulated bench from a description, one instrument per listed model. Each instrument
 * gets a serial from its position, an identification string, USB vendor and product ids and a
 * resource name. All instruments share one BenchPhysics owned by the bench. Across the loop, the
 * drive flag goes to at most one source: the first Generator33220A when the list has one,
 * otherwise the first scope with a generator. The DSO3062A is reached through its control side
 * (Dso3000Usb) rather than as a message instrument. resources() copies the stored resources, and
 * instrument() finds one by its position in the list.
 */
#include "sim/sim_bench.h"

#include <algorithm>

#include "sim/ds1000z.h"
#include "sim/dso1000.h"
#include "sim/dso3000.h"
#include "sim/generator_33220a.h"
#include "sim/infiniivision.h"

namespace sim {

namespace {

// Serial from the zero-based position: index 0 gives "SIM0001", index 11 gives "SIM0012".
// rightJustified does not truncate, so positions past 9998 keep every digit.
QByteArray serialNumber(std::size_t index) {
    return "SIM" + QByteArray::number(qulonglong(index + 1)).rightJustified(4, '0');
}

// Ids are written as four upper-case hex digits. Vendor 0x957, product 0x407 and serial "SIM0002"
// give "USB0::0x0957::0x0407::SIM0002::0::INSTR".
QByteArray resourceName(std::uint16_t vendor, std::uint16_t product, const QByteArray& serial) {
    const auto hex = [](std::uint16_t v) {
        return "0x" + QByteArray::number(v, 16).toUpper().rightJustified(4, '0');
    };
    return "USB0::" + hex(vendor) + "::" + hex(product) + "::" + serial + "::0::INSTR";
}

}  // namespace

SimBench::SimBench(const BenchDescription& description)
    : physics_(std::make_unique<BenchPhysics>(description.physics)) {
    const auto& models = description.models;
    // Computed before the loop, so a generator listed after a scope still keeps the source from
    // that scope's built-in generator.
    const bool externalGenerator =
        std::find(models.begin(), models.end(), ModelKind::Generator33220A) != models.end();
    // Set once some instrument has taken the source; every later candidate then gets drives false.
    bool sourceTaken = false;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const QByteArray serial = serialNumber(i);
        Entry e;
        switch (models[i]) {
            case ModelKind::DsoX2002A:
            case ModelKind::DsoX2002ANoWgen:
            case ModelKind::DsoX1102G: {
                const bool g = models[i] == ModelKind::DsoX1102G;
                const bool wgen = models[i] != ModelKind::DsoX2002ANoWgen;
                // Serial and firmware fields hold no upper-case X and no "02G": programs
                // classify the family by those substrings anywhere in the identification.
                InfiniiVision::Model m;
                m.identification =
                    g ? "KEYSIGHT TECHNOLOGIES,DSOX1102G," + serial + ",01.20.2019061038"
                      : "AGILENT TECHNOLOGIES,DSO-X 2002A," + serial + ",02.43.2018020635";
                m.hasAnalysis = g;
                m.hasGenerator = wgen;
                // Only models with a built-in generator can drive, and only when no 33220A is
                // listed and no earlier instrument took the source.
                const bool drives = wgen && !externalGenerator && !sourceTaken;
                sourceTaken = sourceTaken || drives;
                e.model = std::make_unique<InfiniiVision>(m, physics_.get(), drives);
                e.resource.vendorId = g ? 0x2A8D : 0x0957;
                e.resource.productId = g ? 0x1797 : 0x1796;
                break;
            }
            case ModelKind::Generator33220A: {
                // The first generator always drives, since scopes never take the source when a
                // generator is listed. A later one gets no physics at all.
                const bool drives = !sourceTaken;
                sourceTaken = true;
                e.model = std::make_unique<Generator33220A>(
                    "Agilent Technologies,33220A," + serial + ",2.02-2.02-22-2",
                    drives ? physics_.get() : nullptr);
                e.resource.vendorId = 0x0957;
                e.resource.productId = 0x0407;
                break;
            }
            case ModelKind::Dso1002A:
                e.model = std::make_unique<Dso1000>(
                    "Agilent Technologies,DSO1002A," + serial + ",00.04.02", physics_.get());
                e.resource.vendorId = 0x0957;
                e.resource.productId = 0x0588;
                break;
            case ModelKind::Ds1054Z:
                // Rigol serials begin with the family code DS1Z, which programs look for.
                e.model = std::make_unique<Ds1000Z>(
                    "RIGOL TECHNOLOGIES,DS1054Z,DS1ZA" + serial + ",00.04.04.SP4", physics_.get(),
                    Ds1000Z::Options{});
                e.resource.vendorId = 0x1AB1;
                e.resource.productId = 0x04CE;
                break;
            case ModelKind::Ds1104ZS: {
                Ds1000Z::Options o;
                o.hasSource = true;
                // Same rule as the InfiniiVision scopes: the built-in source drives only without
                // an external generator and before any other driver.
                o.drivesBench = !externalGenerator && !sourceTaken;
                sourceTaken = sourceTaken || o.drivesBench;
                e.model = std::make_unique<Ds1000Z>(
                    "RIGOL TECHNOLOGIES,DS1104Z-S,DS1ZD" + serial + ",00.04.04.SP4", physics_.get(),
                    o);
                e.resource.vendorId = 0x1AB1;
                e.resource.productId = 0x04CE;
                break;
            }
            case ModelKind::Dso3062A: {
                auto scope = std::make_unique<Dso3000>(
                    "Agilent Technologies,DSO3062A," + serial + ",00.04.05", physics_.get());
                // The control side keeps a raw pointer to the scope, taken before ownership moves
                // to e.model. The move keeps the object in place, so the pointer stays valid for
                // the entry's life.
                e.control = std::make_unique<Dso3000Usb>(scope.get());
                e.model = std::move(scope);
                e.resource.vendorId = 0x0957;
                e.resource.productId = 0x179B;
                break;
            }
        }
        // Each resource carries exactly one interface: the control side when the model has one,
        // otherwise the model as a message instrument.
        e.resource.resourceName = resourceName(e.resource.vendorId, e.resource.productId, serial);
        if (e.control) {
            e.resource.control = e.control.get();
        } else {
            e.resource.message = e.model.get();
        }
        entries_.push_back(std::move(e));
    }
}

SimBench::~SimBench() = default;

// Returns copies; the pointers inside them stay owned by this bench.
std::vector<BenchResource> SimBench::resources() {
    std::vector<BenchResource> out;
    for (const Entry& e : entries_) out.push_back(e.resource);
    return out;
}

// The index is the position in description.models. Any index past the end gives nullptr.
ScpiInstrument* SimBench::instrument(std::size_t index) {
    return index < entries_.size() ? entries_[index].model.get() : nullptr;
}

}  // namespace sim
