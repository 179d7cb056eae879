/*
 * Tests how raw sample codes become volts for each CodeFamily, and which codes mark a state or no
 * value. It also tests the rounding of the zero-volt code and TDataAgilent, whose GetValeur
 * applies its own family and coding to stored codes. Each case builds a one-channel TvoieOsc with
 * scaled and checks the result against numbers worked by hand.
 */
#include "drivers/sample_decoding.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "drivers/data_agilent.h"

namespace {

// Builds a one-channel TvoieOsc with only the three scaling fields set.
TvoieOsc scaled(double origine, double increment, double reference) {
    TvoieOsc v(1);
    v.Origine = origine;
    v.Increment = increment;
    v.Reference = reference;
    return v;
}

TEST(SampleDecoding, EachFamilyHasItsOwnFormula) {
    struct Case {
        CodeFamily family;
        double origine, increment, reference;
        int code;
        double volts;
    } cases[] = {
        // (c - R) * I + O
        {CodeFamily::InfiniiVision, 0.5, 0.001, 32768, 33768, 1.5},
        // (c - R - O) * I, origin in codes
        {CodeFamily::RigolDS1000Z, 10, 0.04, 127, 187, 2.0},
        // (R - c) * I - O: a higher code is a lower voltage
        {CodeFamily::Classic, 0.25, 0.02, 125, 75, 0.75},
        {CodeFamily::Classic, 0.0, 0.02, 125, 175, -1.0},
    };
    // Worked values: (33768 - 32768) * 0.001 + 0.5 = 1.5, (187 - 127 - 10) * 0.04 = 2.0, (125 -
    // 75) * 0.02 - 0.25 = 0.75, and (125 - 175) * 0.02 = -1.0.
    for (const Case& c : cases) {
        EXPECT_NEAR(voltsOfCode(c.family, scaled(c.origine, c.increment, c.reference), c.code),
                    c.volts, 1e-12)
            << static_cast<int>(c.family) << " code " << c.code;
    }
}

TEST(SampleDecoding, InfiniiVisionFlagWinsOverRigol) {
    // The first flag takes precedence when both are set.
    EXPECT_EQ(codeFamilyOf(true, true), CodeFamily::InfiniiVision);
    EXPECT_EQ(codeFamilyOf(false, true), CodeFamily::RigolDS1000Z);
    EXPECT_EQ(codeFamilyOf(false, false), CodeFamily::Classic);
}

TEST(SampleDecoding, CodeStatesPerCoding) {
    struct Case {
        int codage, z;
        Terreur etat;
    } cases[] = {
        {kCodageMot, 0, erHole},     {kCodageMot, 1, erLow},
        {kCodageMot, 65535, erHigh}, {kCodageMot, 2, erNo},
        {kCodageMot, 255, erNo},     {kCodageOctet, 0, erLow},
        {kCodageOctet, 255, erHigh}, {kCodageOctet, 1, erNo},
        {kCodageOctet, 65535, erNo}, {0, 0, erNo},
        {19, 65535, erNo},
    };
    // Word coding marks 0 as erHole, 1 as erLow and 65535 as erHigh. Byte coding marks 0 as erLow
    // and 255 as erHigh. Other codes, and the codings 0 and 19, give erNo.
    for (const Case& c : cases)
        EXPECT_EQ(etatCode(c.codage, c.z), c.etat) << c.codage << " " << c.z;
}

TEST(SampleDecoding, NoValueCodes) {
    // InfiniiVision has no value at 0 and 65535, Rigol has none at 0 and 255, and Classic has none
    // at either checked code.
    EXPECT_TRUE(isNoValueCode(CodeFamily::InfiniiVision, 0));
    EXPECT_TRUE(isNoValueCode(CodeFamily::InfiniiVision, 65535));
    EXPECT_FALSE(isNoValueCode(CodeFamily::InfiniiVision, 1));
    EXPECT_FALSE(isNoValueCode(CodeFamily::InfiniiVision, 255));
    EXPECT_TRUE(isNoValueCode(CodeFamily::RigolDS1000Z, 0));
    EXPECT_TRUE(isNoValueCode(CodeFamily::RigolDS1000Z, 255));
    EXPECT_FALSE(isNoValueCode(CodeFamily::Classic, 0));
    EXPECT_FALSE(isNoValueCode(CodeFamily::Classic, 255));
}

TEST(SampleDecoding, ZeroCodeRoundsHalvesToEvenAndSurvivesMissingScale) {
    // InfiniiVision: R - O / I; others: O / I + R.
    EXPECT_EQ(zeroCode(CodeFamily::InfiniiVision, scaled(-0.25, 0.1, 100)), 102);  // 102.5
    EXPECT_EQ(zeroCode(CodeFamily::InfiniiVision, scaled(-0.35, 0.1, 100)), 104);  // 103.5
    EXPECT_EQ(zeroCode(CodeFamily::Classic, scaled(0.05, 0.1, 125)), 126);         // 125.5
    EXPECT_EQ(zeroCode(CodeFamily::RigolDS1000Z, scaled(0.15, 0.1, 125)), 126);    // 126.5
    // No increment read yet: no division by zero turned into a wild integer.
    EXPECT_EQ(zeroCode(CodeFamily::Classic, scaled(1.0, 0.0, 125)), 125);
    EXPECT_EQ(zeroCode(CodeFamily::InfiniiVision, scaled(0.0, 0.0, 32768)), 32768);
    // NaN rounds to 0, and values beyond int saturate at INT_MAX.
    EXPECT_EQ(roundHalfEven(std::nan("")), 0);
    EXPECT_EQ(roundHalfEven(1e300), INT_MAX);
}

TEST(StoredAcquisition, DecodesWithItsOwnFamily) {
    TDataAgilent data;
    // A fresh record holds no points, uses byte coding and has named channels.
    EXPECT_EQ(data.NbrePoints, 0);
    EXPECT_EQ(data.fin, 0);
    EXPECT_EQ(data.codage, kCodageOctet);
    EXPECT_EQ(data.voies[1].Nom, "V1");
    EXPECT_EQ(data.voies[2].Signif, "Tension voie 2");

    data.voies[2] = scaled(0, 0.04, 127);
    data.voies[2].valeurInt[0] = 255;
    data.voies[2].valeurInt[1] = 0;
    data.RigolDSZ = true;
    // A stored Rigol curve converts its clip codes like any other code.
    EXPECT_NEAR(data.GetValeur(2, 0), (255 - 127) * 0.04, 1e-12);
    EXPECT_NEAR(data.GetValeur(2, 1), -127 * 0.04, 1e-12);

    data.infiniVision = true;
    data.codage = kCodageMot;
    data.voies[1] = scaled(0, 0.001, 32768);
    data.voies[1].valeurInt[0] = 0;
    data.voies[1].valeurInt[1] = 65535;
    data.voies[1].valeurInt[2] = 1;
    // InfiniiVision with word coding treats 0 and 65535 as no value, so GetValeur returns NaN.
    EXPECT_TRUE(std::isnan(data.GetValeur(1, 0)));
    EXPECT_TRUE(std::isnan(data.GetValeur(1, 1)));
    EXPECT_NEAR(data.GetValeur(1, 2), (1 - 32768) * 0.001, 1e-12);
    // Channel 1 holds code 1, which etatCode reports as erLow under word coding.
    EXPECT_EQ(data.isOK(1), erLow);
    // Indices from outside the record never reach memory.
    EXPECT_TRUE(std::isnan(data.GetValeur(1, -1)));
    // Index -1 and the index one past the last sample both give NaN.
    EXPECT_TRUE(std::isnan(data.GetValeur(1, kSamplesPerChannel)));
}

}  // namespace
