#include "drivers/record_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fills a channel with a sine of the given period (samples), amplitude and mid code, shifted by
// lagDegrees (a positive lag comes later in time).
void fillSine(TvoieOsc& v, int n, double period, double amplitude, int mid, double lagDegrees) {
    v.active = true;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * M_PI * i / period - lagDegrees * M_PI / 180.0;
        v.valeurInt[i] = static_cast<std::int32_t>(std::lround(mid + amplitude * std::sin(angle)));
    }
}

TEST(SamplePhase, FoldsIntoHalfTurn) {
    struct Case {
        double in, out;
    } cases[] = {{190, -170}, {-200, 160}, {180, 180}, {-180, -180}, {45, 45}, {359, -1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(foldPhase(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(foldPhase(std::nan(""))));
}

TEST(SamplePhase, ChannelTwoLagAgainstChannelOne) {
    struct Case {
        double lag, amp1, amp2;
        int mid;
    } cases[] = {
        {0, 100, 60, 128},
        {30, 100, 60, 128},
        {-60, 60, 100, 128},
        {90, 100, 40, 128},
        {-135, 100, 100, 128},
        {170, 100, 30, 128},
        // 16-bit codes: products of deviations pass 32 bits.
        {45, 30000, 20000, 32768},
        {-10, 20000, 30000, 32768},
    };
    for (const Case& c : cases) {
        VoiesOsc voies;
        const int n = 1000;
        fillSine(voies[1], n, 200.0, c.amp1, c.mid, 0);
        fillSine(voies[2], n, 200.0, c.amp2, c.mid, c.lag);
        const double phase = phaseFromSamples(voies, n);
        EXPECT_NEAR(phase, c.lag, 1.5) << "lag " << c.lag;
        EXPECT_EQ(voies[1].valeurMax - voies[1].valeurMin, 2 * static_cast<int>(c.amp1));
    }
}

TEST(SamplePhase, NoAngleWithoutTwoActiveMovingChannelsAndAWholePeriod) {
    const int n = 1000;
    VoiesOsc voies;
    fillSine(voies[1], n, 200.0, 100, 128, 0);
    fillSine(voies[2], n, 200.0, 50, 128, 20);
    voies[2].active = false;
    EXPECT_TRUE(std::isnan(phaseFromSamples(voies, n)));

    // A flat channel 2 (both sums zero): no angle.
    fillSine(voies[2], n, 200.0, 0, 128, 0);
    EXPECT_TRUE(std::isnan(phaseFromSamples(voies, n)));
    // Both flat.
    fillSine(voies[1], n, 200.0, 0, 77, 0);
    EXPECT_TRUE(std::isnan(phaseFromSamples(voies, n)));

    // A period longer than the record: the reference never crosses mid-range twice.
    fillSine(voies[1], n, 3000.0, 100, 128, 0);
    fillSine(voies[2], n, 3000.0, 50, 128, 10);
    EXPECT_TRUE(std::isnan(phaseFromSamples(voies, n)));

    EXPECT_TRUE(std::isnan(phaseFromSamples(voies, 0)));
}

TEST(SamplePhase, CountBeyondTheArrayStaysInside) {
    VoiesOsc voies;
    fillSine(voies[1], kSamplesPerChannel, 2000.0, 100, 128, 0);
    fillSine(voies[2], kSamplesPerChannel, 2000.0, 100, 128, 60);
    EXPECT_NEAR(phaseFromSamples(voies, 1 << 20), 60, 1.0);
}

TEST(OneTurn, FindsOnePeriodOfTheFigure) {
    VoiesOsc voies;
    const int n = 1000;
    fillSine(voies[1], n, 200.0, 100, 128, 0);
    fillSine(voies[2], n, 200.0, 60, 128, 50);
    const TourBounds whole = chercheUnTour(voies, n, false);
    EXPECT_NEAR(whole.fin - whole.debut, 200, 3);
    EXPECT_LT(whole.debut, 200);
    const TourBounds half = chercheUnTour(voies, n, true);
    EXPECT_EQ(half.debut, whole.debut);
    EXPECT_EQ(half.fin, whole.debut + (whole.fin - whole.debut) / 2);

    // A flat channel 2 starts the search at sample 0, mid-range of channel 1, from where the
    // figure (a line) never moves more than 0.5 away: the whole record is kept.
    fillSine(voies[2], n, 200.0, 0, 128, 0);
    const TourBounds flat2 = chercheUnTour(voies, n, false);
    EXPECT_EQ(flat2.debut, 0);
    EXPECT_EQ(flat2.fin, n - 1);
}

TEST(OneTurn, WholeRecordWithoutATurn) {
    VoiesOsc voies;
    for (bool demi : {false, true}) {
        const TourBounds tiny = chercheUnTour(voies, 15, demi);
        EXPECT_EQ(tiny.debut, 0);
        EXPECT_EQ(tiny.fin, 14);
        // Both flat.
        const TourBounds flat = chercheUnTour(voies, 500, demi);
        EXPECT_EQ(flat.debut, 0);
        EXPECT_EQ(flat.fin, 499);
        // Moves away once and never comes back (a ramp).
        for (int i = 0; i < kSamplesPerChannel; ++i) voies[1].valeurInt[i] = i / 256;
        const TourBounds ramp = chercheUnTour(voies, kSamplesPerChannel, demi);
        EXPECT_EQ(ramp.debut, 0);
        EXPECT_EQ(ramp.fin, kSamplesPerChannel - 1);
        voies[1].valeurInt.assign(kSamplesPerChannel, 0);
    }
}

}  // namespace
