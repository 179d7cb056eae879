/*
 * Tests platform::SingleInstance and the program's start-up on a local channel. A second start
 * asks the first to come forward and ends at once, and the first then shows its current mode
 * window. A channel already held by another account is taken over rather than obeyed. Each test
 * uses a channel name made unique with a UUID, so runs never reach each other's servers. The
 * process tests start the built program with its channel and settings directory given through the
 * environment and the offscreen platform.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLocalServer>
#include <QProcess>
#include <QToolButton>
#include <QUuid>

#include "app/main_window.h"
#include "fake_appareils.h"
#include "platform/clock.h"
#include "platform/local_channel.h"
#include "platform/single_instance.h"
#include "support/other_account.h"

namespace {

QString uniqueChannel() {
    // Id128 writes the UUID as 32 hex digits with no braces or dashes.
    return QStringLiteral("oscilab-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

template <typename Condition>
bool waitFor(Condition condition, int tries = 10000) {  // about 10 s of real time
    // Returns the condition's final value, so a timeout shows as false.
    for (int i = 0; i < tries && !condition(); ++i) platform::pauseResponsive(1000);
    return condition();
}

TEST(SingleInstance, SecondStartBringsTheFirstsModeWindowForward) {
    const QString channel = uniqueChannel();
    FakeAppareils appareils;
    appareils.listed = {QStringLiteral("USB0::1::2::SIM3::INSTR")};
    appareils.instruments[appareils.listed.first()] = {QStringLiteral("KEYSIGHT,DSOX1102G")};
    ModeWindowFactories factories;
    factories[FenetreMode::multimetre] = {[] { return new QWidget; }, {}};
    TAgilentFormMain main(appareils, factories);
    // As in the running program, the main window is up (its activation lists the instruments)
    // when the mode is chosen.
    main.show();
    ASSERT_TRUE(waitFor([&] { return main.isActiveWindow(); }));
    main.MultBtn->click();
    QWidget* mult = main.fenetre(FenetreMode::multimetre);
    ASSERT_NE(mult, nullptr);
    // Hiding the mode window sets up what the activation request has to undo.
    mult->hide();

    platform::SingleInstance first(channel);
    ASSERT_TRUE(first.listen());
    // A request heard by the listening instance calls activeDepuisAutreInstance on the main
    // window.
    QObject::connect(&first, &platform::SingleInstance::activationRequested, &main,
                     &TAgilentFormMain::activeDepuisAutreInstance);

    platform::SingleInstance second(channel);
    // Finds the first instance listening on the channel and returns true once its request is sent.
    EXPECT_TRUE(second.activateRunningInstance());
    EXPECT_TRUE(waitFor([&] { return mult->isVisible(); }));
    EXPECT_TRUE(main.isVisible());
    // The mode is still mMult, so the request showed the existing window rather than changing
    // mode.
    EXPECT_EQ(main.AcquisitionEnCours(), mMult);
}

TEST(SingleInstance, NobodyAnsweringMeansFirstStart) {
    platform::SingleInstance alone(uniqueChannel());
    // With no server on the channel activation fails, and this object may then listen as the first
    // start.
    EXPECT_FALSE(alone.activateRunningInstance());
    EXPECT_TRUE(alone.listen());
}

TEST(SingleInstance, TwoStartsOfTheProgramTheSecondEndsAtOnce) {
    const QString channel = uniqueChannel();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OSCILAB_INSTANCE_CHANNEL"), channel);
    env.insert(QStringLiteral("OSCILAB_SETTINGS_DIR"), QDir::tempPath() + "/" + channel);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(OSCILAB_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted());
    // The second start is made only once the first answers, so it is sure to find the first
    // running.
    ASSERT_TRUE(waitFor([&] { return platform::serverAnswers(channel); }));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(OSCILAB_EXECUTABLE), {});
    // The second must end by itself, normally and with code 0, while the first keeps running.
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    // kill is used only if terminate has not ended the program within 10 s.
    if (!first.waitForFinished(10000)) first.kill();
    first.waitForFinished();
    // A terminated program cannot remove its socket file.
    QLocalServer::removeServer(platform::channelPath(channel));
}

TEST(SingleInstance, AnotherAccountsListenerOnTheNameNeitherStopsTheProgramNorHearsIt) {
    if (const QString why = OtherAccount::reason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    OtherAccount other;
    // The other account got there first, on the instance and the partner channels.
    const QString instance = other.shared(QStringLiteral("Oscilab"));
    ASSERT_TRUE(other.listen(instance));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OSCILAB_INSTANCE_CHANNEL"), instance);
    env.insert(QStringLiteral("OSCILAB_SETTINGS_DIR"), other.shared(QStringLiteral("settings")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(OSCILAB_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted());
    // The program takes the name over and answers there itself: it runs as the first start.
    EXPECT_TRUE(waitFor([&] { return platform::serverAnswers(instance); }));
    EXPECT_EQ(program.state(), QProcess::Running);
    // The other account's listener receives nothing, so the program sent it no activation request.
    EXPECT_EQ(other.received(), QByteArray());

    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
    program.waitForFinished();
    // Removed as in the previous test, since a terminated program leaves its socket file behind.
    QLocalServer::removeServer(instance);
}

}  // namespace
