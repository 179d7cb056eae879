/*
 * Checks litSelonMode against the recording fake scope: for each time mode and run-state word it
 * checks three things. The first is the exact list of commands sent around the data read. The
 * second is the returned run flag. The third is whether the shared baseDeTemps takes the scale
 * read before freezing. Each case builds a fresh OscilloFactice, so its journal starts empty.
 */
#include "scope/lecture_dsox.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drivers/mesures_partagees.h"
#include "oscillo_factice.h"

namespace {

// Only the bit of value 8 in the condition answer counts as running: 0x27 lacks it, so that case
// behaves like 0. In main and window mode a running scope is stopped, digitized only at 0.1 s/div
// or faster (0.2 and NaN skip :DIG), then restarted. Roll stops and restarts without asking the
// scale, and XY only reads the condition.
TEST(LectureDsox, CommandsAroundTheReadFollowTheTimeModeAndTheRunState) {
    struct {
        const char* nom;
        TTimeMode mode;
        int operCond;
        double timScal;
        QStringList attendu;
    } cas[] = {
        {"main, stopped", tmMain, 0, 1e-3, {":OPER:COND?", "lecture"}},
        {"main, other bits only", tmMain, 0x27, 1e-3, {":OPER:COND?", "lecture"}},
        {"main, running",
         tmMain,
         8,
         1e-3,
         {":OPER:COND?", ":TIM:SCAL?", ":STOP", ":DIG", "lecture", ":RUN"}},
        {"window, running at 0.1 s/div",
         tmWindow,
         8 + 32,
         0.1,
         {":OPER:COND?", ":TIM:SCAL?", ":STOP", ":DIG", "lecture", ":RUN"}},
        {"main, running slower than 0.1 s/div",
         tmMain,
         8,
         0.2,
         {":OPER:COND?", ":TIM:SCAL?", ":STOP", "lecture", ":RUN"}},
        {"main, running, unreadable scale",
         tmMain,
         8,
         std::nan(""),
         {":OPER:COND?", ":TIM:SCAL?", ":STOP", "lecture", ":RUN"}},
        {"roll, running", tmRoll, 8, 1e-3, {":OPER:COND?", ":STOP", "lecture", ":RUN"}},
        {"roll, stopped", tmRoll, 0, 1e-3, {":OPER:COND?", "lecture"}},
        {"XY, running", tmXY, 8, 1e-3, {":OPER:COND?", "lecture"}},
    };
    for (const auto& c : cas) {
        OscilloFactice o;
        o.operCond = c.operCond;
        o.timScal = c.timScal;
        const LectureDSOX r = litSelonMode(o, c.mode);
        EXPECT_EQ(o.journal, c.attendu) << c.nom;
        // The run flag follows bit 8 even in XY mode, where no stop or run command is sent.
        EXPECT_EQ(r.enMarche, (c.operCond & 8) != 0) << c.nom;
    }
}

// The measuring windows compute their uncertainties from the last time base read; a reading
// that did not ask for it, or got no usable answer, leaves the shared value alone.
TEST(LectureDsox, TheTimeBaseReadBeforeFreezingIsShared) {
    struct {
        TTimeMode mode;
        int operCond;
        double timScal;
        double attendu;
    } cas[] = {
        {tmMain, 8, 2e-6, 2e-6}, {tmWindow, 8, 0.2, 0.2},        {tmMain, 0, 2e-6, 0.5},
        {tmRoll, 8, 2e-6, 0.5},  {tmMain, 8, std::nan(""), 0.5},
    };
    // baseDeTemps is a global shared with other tests; it is saved here and put back after the
    // loop.
    const double avant = baseDeTemps;
    for (const auto& c : cas) {
        OscilloFactice o;
        o.operCond = c.operCond;
        o.timScal = c.timScal;
        // Reset before each case, so a case that must not touch the value shows 0.5. For example,
        // stopped main (operCond 0) never asks :TIM:SCAL, and a NaN answer is not stored.
        baseDeTemps = 0.5;
        litSelonMode(o, c.mode);
        EXPECT_EQ(baseDeTemps, c.attendu) << c.mode << " " << c.operCond << " " << c.timScal;
    }
    baseDeTemps = avant;
}

}  // namespace
