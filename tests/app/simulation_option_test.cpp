/*
 * Tests BancSimule's --simulation option. A valid description builds a bench, makes it the active
 * one and makes the link list simulated instruments. A missing or unknown description is refused
 * with a message naming the problem and the accepted words. Destroying the BancSimule deactivates
 * its bench.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/simulation.h"
#include "link/liaison.h"
#include "sim/bench.h"

namespace {

// Whether the link, started now, lists a simulated instrument (their serials start with SIM).
bool listsSimulatedInstrument() {
    // The link is started and stopped around each search so that each check sees the bench state
    // of that moment.
    startLink();
    chercheAppareils();
    const bool listed =
        std::any_of(listeVisa.cbegin(), listeVisa.cend(),
                    [](const TDataVisaCOM& e) { return e.Nom.contains(QStringLiteral("::SIM")); });
    stopLink();
    return listed;
}

TEST(SimulationOption, BenchIsBuiltAndActivatedOrRefusedWithAFrenchMessage) {
    const QString program = QStringLiteral("oscilab");
    struct Case {
        QStringList arguments;
        bool accepted;
        bool active;
        QString inMessage;
    };
    // No option is accepted without a bench; an empty value, a missing value and an unknown word
    // are refused.
    const Case cases[] = {
        {{program}, true, false, {}},
        {{program, "--simulation=dsox2002a,33220a,rc-lowpass"}, true, true, {}},
        {{program, "--simulation="}, false, false, "demande la description"},
        {{program, "--simulation"}, false, false, "demande la description"},
        {{program, "--simulation=dsox9999"}, false, false, "dsox9999"},
    };
    for (const Case& c : cases) {
        const std::string label = c.arguments.join(' ').toStdString();
        QString message;
        {
            BancSimule banc;
            EXPECT_EQ(banc.depuisArguments(c.arguments, &message), c.accepted) << label;
            EXPECT_EQ(banc.actif(), c.active) << label;
            EXPECT_EQ(sim::activeBench() != nullptr, c.active) << label;
            EXPECT_EQ(listsSimulatedInstrument(), c.active) << label;
            if (!c.inMessage.isEmpty()) {
                EXPECT_TRUE(message.contains(c.inMessage)) << message.toStdString();
                EXPECT_TRUE(message.contains(QStringLiteral("dsox2002a"))) << "lists the words";
            }
        }
        EXPECT_EQ(sim::activeBench(), nullptr) << "the bench leaves with its owner";
        EXPECT_FALSE(listsSimulatedInstrument()) << label;
    }
}

}  // namespace
