/*
 * Exercises the fault switches of a simulated scope on a two-instrument bench: silence, delayed
 * reads, truncated, malformed or garbled answers, a disconnect in the middle of a transfer, and a
 * device clear. Each test builds its own Faulty fixture, sets one field of faults(), and checks
 * what receive, takeOutput, query and pendingOutput yield afterwards.
 */
#include <gtest/gtest.h>

#include "sim/bench.h"
#include "sim/scpi_instrument.h"
#include "sim_session.h"

namespace {

using simtest::blockData;
using simtest::makeBench;
using simtest::query;
using simtest::send;

// Fixture with the scope at index 0. The constructor digitizes once and selects WORD format, so
// :WAV:DATA? returns a block of known size.
struct Faulty {
    std::unique_ptr<sim::Bench> bench = makeBench("dsox2002a,33220a");
    sim::ScpiInstrument* scope = bench->instrument(0);
    Faulty() {
        send(scope, ":DIG");
        send(scope, ":WAV:FORM WORD");
    }
};

TEST(Faults, SilenceAndLateAnswers) {
    Faulty f;
    f.scope->faults().silent = true;
    EXPECT_EQ(query(f.scope, "*IDN?"), "");
    EXPECT_EQ(f.scope->pendingOutput(), 0);
    f.scope->faults().silent = false;
    // With lateReads at 3, the answer is queued, the next three takeOutput calls return empty, and
    // the fourth delivers the answer.
    f.scope->faults().lateReads = 3;
    f.scope->receive("*IDN?\n");
    EXPECT_GT(f.scope->pendingOutput(), 0) << "the answer waits";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.scope->takeOutput(1000), "") << i;
    EXPECT_TRUE(f.scope->takeOutput(1000).startsWith("AGILENT TECHNOLOGIES,DSO-X 2002A"));
}

TEST(Faults, DamagedBlocksApplyOnceToTheNextBlock) {
    Faulty f;
    const QByteArray good = query(f.scope, ":WAV:DATA?");
    // 2011 bytes is the 10-byte '#8' header with eight length digits, plus 2000 data bytes (1000
    // two-byte words), plus the closing newline.
    ASSERT_EQ(good.size(), 2011);

    // The truncation is armed for the next block only, and the *IDN? text answer in between must
    // not use it up.
    f.scope->faults().truncateNextBlock = 700;
    EXPECT_EQ(query(f.scope, "*IDN?").right(1), "\n") << "text answers are not blocks";
    const QByteArray cut = query(f.scope, ":WAV:DATA?");
    EXPECT_EQ(cut, good.left(700));
    EXPECT_EQ(query(f.scope, ":WAV:DATA?"), good) << "applied once";

    f.scope->faults().malformNextBlock = true;
    const QByteArray bad = query(f.scope, ":WAV:DATA?");
    bool ok = true;
    blockData(bad, &ok);
    EXPECT_FALSE(ok);
    // The eight length digits become '?', so blockData fails, while the payload from byte 10 on
    // stays the same.
    EXPECT_EQ(bad.left(10), "#8????????");
    EXPECT_EQ(bad.mid(10), good.mid(10));

    f.scope->faults().garbageNextAnswer = true;
    // The garbled answer still ends in exactly one newline, so a line reader sees one answer that
    // is not the identity string.
    const QByteArray noise = query(f.scope, "*IDN?");
    EXPECT_TRUE(noise.endsWith('\n'));
    EXPECT_FALSE(noise.startsWith("AGILENT"));
    EXPECT_EQ(noise.count('\n'), 1);
}

TEST(Faults, DisconnectInTheMiddleOfATransfer) {
    Faulty f;
    // Only 1000 of the 2011 block bytes get through: 600, then the remaining 400. After that the
    // instrument reports itself disconnected and keeps nothing queued until replug().
    f.scope->faults().disconnectAfterBytes = 1000;
    f.scope->receive(":WAV:DATA?\n");
    EXPECT_EQ(f.scope->takeOutput(600).size(), 600);
    EXPECT_EQ(f.scope->takeOutput(600).size(), 400);
    EXPECT_FALSE(f.scope->connected());
    EXPECT_EQ(f.scope->takeOutput(600), "");
    EXPECT_EQ(f.scope->pendingOutput(), 0);
    EXPECT_EQ(query(f.scope, "*IDN?"), "") << "unplugged instruments take nothing";
    f.scope->replug();
    EXPECT_FALSE(query(f.scope, "*IDN?").isEmpty());
}

TEST(Faults, DeviceClearEmptiesTheOutputAndKeepsTheState) {
    Faulty f;
    send(f.scope, ":TIM:SCAL 2E-3");
    f.scope->receive(":WAV:DATA?\n");
    f.scope->takeOutput(100);
    // The clear drops the 1911 unread bytes of the started block. It keeps the 2 ms time scale and
    // queues no -410 error.
    f.scope->deviceClear();
    EXPECT_EQ(f.scope->pendingOutput(), 0);
    EXPECT_EQ(query(f.scope, ":TIM:SCAL?"), "+2.00000E-03\n");
    EXPECT_EQ(query(f.scope, ":SYST:ERR?"), "+0,\"No error\"\n") << "no query interrupted";
}

}  // namespace
