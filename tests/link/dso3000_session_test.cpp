#include <gtest/gtest.h>

#include "link/fake_bench.h"
#include "link/liaison.h"
#include "link/liaison_osc.h"

using link_test::ActiveBench;
using link_test::FakeBench;
using link_test::FakeControlInstrument;

namespace {

// The DSO3000 transport over the simulated bench's control instruments.
class Dso3000SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dso.onCommand = [this](const QByteArray& command) {
            if (command == "*IDN?") dso.answer = "Agilent Technologies,DSO3062A,CN0,00.02\n";
        };
        bench.list.push_back(
            {"USB0::0x0957::0x179B::SIM3000::INSTR", 0x0957, 0x179B, nullptr, &dso});
        startLink();
    }
    void TearDown() override { stopLink(); }

    void openDso() {
        osc.init("");
        ASSERT_TRUE(osc.getOpen());
        ASSERT_EQ(osc.usb, oLibUSB);
        dso.transfers.clear();
        dso.commands.clear();
    }

    FakeControlInstrument dso;
    FakeBench bench;
    ActiveBench active{&bench};
    TLiaisonOsc osc{0x0957, 0x179B};
};

TEST_F(Dso3000SessionTest, EmptyNameOpensTheDeviceAndIdentifies) {
    osc.infiniVision = true;
    osc.init("");
    ASSERT_TRUE(osc.getOpen());
    EXPECT_EQ(osc.usb, oLibUSB);
    EXPECT_EQ(osc.identificateur, "Agilent Technologies,DSO3062A,CN0,00.02");
    EXPECT_TRUE(osc.infiniVision);  // the flags belong to VISA sessions only
    EXPECT_TRUE(messageVisa.isEmpty());
    EXPECT_EQ(dso.commands, QList<QByteArray>{"*IDN?"});
    // Resource listing is for VISA instruments: the DSO3000 is not in it.
    chercheAppareils();
    EXPECT_TRUE(listeVisa.empty());

    osc.setOpen(false);
    EXPECT_FALSE(osc.getOpen());
}

TEST_F(Dso3000SessionTest, NoMatchingDeviceFallsBackToTheVisaMessage) {
    TLIBUSB other(0x0957, 0x1234);
    other.setOpen(true);
    EXPECT_FALSE(other.getOpen());
    EXPECT_EQ(messageVisa, kMessageAucunAppareil);
}

TEST_F(Dso3000SessionTest, WritesOneCharacterPerTransferEndingWithCarriageReturn) {
    openDso();
    EXPECT_TRUE(osc.writeString(":RUN"));
    ASSERT_EQ(dso.transfers.size(), 5u);
    const char expected[] = ":RUN\r";
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(dso.transfers[i].requestType, 0xC0);
        EXPECT_EQ(dso.transfers[i].request, 1);
        EXPECT_EQ(dso.transfers[i].value, static_cast<std::uint8_t>(expected[i]));
        EXPECT_EQ(dso.transfers[i].index, 0);
        EXPECT_EQ(dso.transfers[i].length, 0);
    }

    // The first refused character ends the command.
    dso.transfers.clear();
    dso.failWritesAfter = 2;
    EXPECT_FALSE(osc.writeString(":STOP"));
    EXPECT_EQ(dso.transfers.size(), 3u);
}

TEST_F(Dso3000SessionTest, ReadsTheWaitingCountThenTheBytes) {
    openDso();
    const struct {
        QByteArray waiting, read;
        std::size_t transfers;
    } cases[] = {
        {"", "", 1},  // nothing waiting: no second transfer
        {"0x12 0x34\n", "0x12 0x34", 2},
        {"\n", "\n", 2},  // a lone line feed is the whole answer
        {"a\n\n", "a\n", 2},
    };
    for (const auto& c : cases) {
        dso.transfers.clear();
        dso.answer = c.waiting;
        QByteArray reponse = "old";
        EXPECT_EQ(osc.readString(reponse), c.read.size());
        EXPECT_EQ(reponse, c.read);
        ASSERT_EQ(dso.transfers.size(), c.transfers);
        EXPECT_EQ(dso.transfers[0].length, 1);
        if (c.transfers == 2) {
            EXPECT_EQ(dso.transfers[1].value, 1);
            EXPECT_EQ(dso.transfers[1].length, c.waiting.size());
        }
    }
}

TEST_F(Dso3000SessionTest, AnswerNeverOverrunsTheReceiveBuffer) {
    openDso();
    // 300 bytes waiting: the count byte says 255, the rest waits for the next read.
    dso.answer = QByteArray(300, 'h');
    QByteArray reponse;
    EXPECT_EQ(osc.readString(reponse), 255);
    EXPECT_EQ(osc.readString(reponse), 45);

    // A transfer that claims more than it was asked for is held to what was asked.
    dso.answer = "abc";
    dso.reportExtra = 1000;
    EXPECT_EQ(osc.readString(reponse), 3);
    EXPECT_EQ(reponse, "abc");
}

TEST_F(Dso3000SessionTest, FlushDropsWhatWaitsAndEndsOnAnEndlessDevice) {
    openDso();
    dso.answer = QByteArray(600, 'h');
    osc.flush();
    EXPECT_TRUE(dso.answer.isEmpty());

    // A device that always has more: flush returns after the I/O time-out instead of hanging.
    dso.neverDry = true;
    dso.transfers.clear();
    osc.flush();
    EXPECT_GE(dso.transfers.size(), 2u);
}

TEST_F(Dso3000SessionTest, UnpluggedDeviceGivesEmptyAnswersAndFalseWrites) {
    openDso();
    dso.plugged = false;
    QByteArray reponse;
    EXPECT_FALSE(osc.writeString("*IDN?"));
    EXPECT_EQ(osc.readString(reponse), 0);
    EXPECT_TRUE(osc.getString("*IDN?").isEmpty());
}

}  // namespace
