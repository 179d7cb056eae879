/*
 * Maps the program's short measurement keywords onto the spelling each oscilloscope family
 * accepts, through one small table per family; unmatched keywords pass through unchanged.
 */
#include "drivers/mots_cles_mesure.h"

namespace {

struct Equivalence {
    const char* tableau;
    const char* instrument;
};

constexpr Equivalence kInfiniiVision[] = {{"PDUT", "DUTY"}};
constexpr Equivalence kRigol[] = {{"VAV", "VAVG"}, {"RIS", "RTIM"}, {"FALL", "FTIM"}};

template <std::size_t N>
QByteArray traduit(const QByteArray& command, const Equivalence (&table)[N]) {
    for (const Equivalence& e : table)
        if (command.compare(e.tableau, Qt::CaseInsensitive) == 0) return e.instrument;
    return command;
}

}  // namespace

QByteArray motCleMesure(const QByteArray& command, CodeFamily famille) {
    switch (famille) {
        case CodeFamily::InfiniiVision:
            return traduit(command, kInfiniiVision);
        case CodeFamily::RigolDS1000Z:
            return traduit(command, kRigol);
        // Classic instruments use the program's keywords as they are.
        case CodeFamily::Classic:
            break;
    }
    return command;
}
