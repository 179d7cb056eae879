#include "support/test_main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/clock.h"

namespace testing_support {

void setTimeScale(double scale) {
    platform::setTimeScale(scale);
    // What the clock kept (it refuses nonsense), with every digit, for the processes to come.
    qputenv("OSCILAB_TIME_SCALE", QByteArray::number(platform::timeScale(), 'g', 17));
}

TimeScaleGuard::TimeScaleGuard(double scale) : previous_(platform::timeScale()) {
    setTimeScale(scale);
}

TimeScaleGuard::~TimeScaleGuard() {
    setTimeScale(previous_);
}

DialogRecorder::DialogRecorder(bool answerYes)
    : DialogRecorder(answerYes ? platform::Answer::Yes : platform::Answer::No) {}

DialogRecorder::DialogRecorder(platform::Answer answer) : answer_(answer) {
    previous_ = platform::setDialogResponder(
        [this](platform::DialogKind kind, const QString& text) -> platform::Reply {
            texts_.append(text);
            kinds_.append(kind);
            return answer_;
        });
}

DialogRecorder::~DialogRecorder() {
    platform::setDialogResponder(previous_);
}

}  // namespace testing_support

int main(int argc, char** argv) {
    // Widget tests run without a display unless one is asked for; waits are shortened, for
    // this program and the ones it starts, to the scale asked for or 0.001.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing_support::setTimeScale(
        std::getenv("OSCILAB_TIME_SCALE") == nullptr ? 0.001 : platform::timeScale());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Message boxes would block a test: any box a test did not expect is answered "No" and
    // reported as a failure.
    platform::setDialogResponder([](platform::DialogKind, const QString& text) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
        return false;
    });
    return RUN_ALL_TESTS();
}
