/*
 * Tests the Ctrl+G filter installed on the application. One key typed after Ctrl+G is turned into
 * its Greek letter and the mode then ends; characters with no Greek letter pass unchanged, and
 * letters without Ctrl+G stay Latin.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/greek_typing.h"

namespace {

class GreekTypingTest : public ::testing::Test {
  protected:
    // The filter acts on the whole application, so TearDown must remove it to keep it out of other
    // tests.
    void SetUp() override { qApp->installEventFilter(&greek); }
    void TearDown() override { qApp->removeEventFilter(&greek); }

    void ctrlG() { QTest::keyClick(&edit, Qt::Key_G, Qt::ControlModifier); }
    GreekTyping greek;
    QLineEdit edit;
};

TEST_F(GreekTypingTest, LetterAfterCtrlGBecomesGreekOnce) {
    struct Case {
        char typed;
        QString expected;
    };
    const Case cases[] = {
        {'q', QStringLiteral("θ")}, {'Q', QStringLiteral("Θ")}, {'m', QStringLiteral("μ")},
        {'W', QStringLiteral("Ω")}, {'c', QStringLiteral("χ")}, {'5', QStringLiteral("5")},
        {'Y', QStringLiteral("Y")}, {'v', QStringLiteral("v")},
    };
    for (const Case& c : cases) {
        edit.clear();
        ctrlG();
        QTest::keyClick(&edit, c.typed);
        QTest::keyClick(&edit, 'q');  // Greek mode has ended
        // The trailing q proves the mode lasted one key only: had '5', 'Y' or 'v' not ended it,
        // the q would have become Greek.
        EXPECT_EQ(edit.text(), c.expected + QStringLiteral("q")) << c.expected.toStdString();
        EXPECT_FALSE(greek.grecActif());
    }
}

TEST_F(GreekTypingTest, WithoutCtrlGLettersStayLatin) {
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

TEST(GreekLetters, WholeTableBothCases) {
    const QString latin = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUWXZ");
    const QString greek = QStringLiteral("ΑΒΧΔΕΦΓΗΙΨΚΛΜΝΟΠΘΡΣΤΥΩΞΖ");
    // The Latin and Greek strings are paired by position, and each pair is checked in upper and
    // lower case.
    for (int i = 0; i < latin.size(); ++i) {
        EXPECT_EQ(lettreGrecque(latin[i]), greek[i]) << i;
        EXPECT_EQ(lettreGrecque(latin[i].toLower()), greek[i].toLower()) << i;
    }
    EXPECT_EQ(lettreGrecque(QChar('7')), QChar('7'));
}

}  // namespace
