/*
 * Tests TFloatEdit, a line edit holding a bounded double. It shows that value with a metric prefix
 * and a unit under the current decimal separator, steps it along the 1-2-5 ladder by keys and two
 * tool buttons, and filters typed characters. Champ builds a field with a unit and bounds, can
 * send it a focus-out, and finds its buttons by object name. The text is rewritten only when the
 * value changes, so several tests set another value first. The bip signal is counted whenever a
 * key or a step is refused.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <limits>

#include "platform/decimal.h"
#include "printers.h"
#include "quantities/float_edit.h"
#include "quantities/number_parse.h"

namespace {

struct Champ {
    // The default bounds are the same as those of a new field, 0.01 and 100.
    explicit Champ(const char* unite, double mini = 0.01, double maxi = 100) {
        edit.setNomUnite(QString::fromUtf8(unite));
        edit.setMinValue(mini);
        edit.setMaxValue(maxi);
        edit.resize(120, 24);
    }
    void perdFocus() {
        // A synthetic focus-out, the event on which a lowered maximum is applied to the value.
        QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &sortie);
    }
    QToolButton* bouton(const char* nom) {
        return edit.findChild<QToolButton*>(QString::fromLatin1(nom));
    }
    TFloatEdit edit;
};

TEST(TFloatEdit, NewFieldKeepsItsTextUntilTheValueChanges) {
    TFloatEdit edit;
    // A new field shows 0.1 although its value is 0.
    EXPECT_EQ(edit.text(), QStringLiteral("0.1"));
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_EQ(edit.MinValue(), 0.01);
    EXPECT_EQ(edit.MaxValue(), 100);
    EXPECT_TRUE(edit.EditorEnabled());
    edit.setMinValue(0);
    edit.setValue(0);  // the value does not change, so the text is not rewritten
    EXPECT_EQ(edit.text(), QStringLiteral("0.1"));

    QSignalSpy change(&edit, &QLineEdit::textChanged);
    edit.setNomUnite(QStringLiteral("V"));
    edit.setValue(2);
    // Without a prefix, two blanks stand between the number and the unit.
    EXPECT_EQ(edit.text(), QStringLiteral("2  V"));
    edit.setText(QStringLiteral("typed"));
    edit.setValue(2);  // same value: the typed text stays
    EXPECT_EQ(edit.text(), QStringLiteral("typed"));
    // Two changes: the one from setValue(2) and the one from setText. The second setValue(2)
    // changed nothing.
    EXPECT_EQ(change.count(), 2);
}

TEST(TFloatEdit, DisplayWithAndWithoutAUnitPrefix) {
    const struct {
        const char* unite;
        double valeur;
        const char* point;
        const char* virgule;
    } cases[] = {
        {"Hz", 1000, "1 kHz", "1 kHz"},
        {"Hz", 1500, "1.5 kHz", "1,5 kHz"},
        {"Hz", 100, "100  Hz", "100  Hz"},
        {"Hz", 12345678, "12.35 MHz", "12,35 MHz"},
        {"V", 0.02, "20 mV", "20 mV"},
        {"mV", 20, "20 mV", "20 mV"},
        {"mV", 20000, "20  V", "20  V"},
        {"kHz", 0.5, "500  Hz", "500  Hz"},
        {"\u00B5s", 3, "3 \u00B5s", "3 \u00B5s"},
        {"Hz", 0, "0 Hz", "0 Hz"},
        {"Hz", 1e-30, "0 Hz", "0 Hz"},
        {"V", -0.02, "-20 mV", "-20 mV"},
        {"V", 1e27, "???", "???"},
        {"V", 1e300, "???", "???"},
        // The unit's own prefix takes the index past the letters: a power of ten instead.
        {"pV", 1e-15, "1 10^-27 V", "1 10^-27 V"},
        {"GV", 1e24, "1 10^33 V", "1 10^33 V"},
        {"", 2200, "2.2 k", "2,2 k"},
    };
    const double inf = std::numeric_limits<double>::infinity();
    TFloatEdit libre;
    EXPECT_EQ(libre.texteValeur(inf), QStringLiteral("???"));
    EXPECT_EQ(libre.texteValeur(-inf), QStringLiteral("???"));
    for (const auto& c : cases) {
        for (const char separateur : {'.', ','}) {
            platform::DecimalSeparatorScope scope(separateur);
            // Bounds of ±1e308 keep every case from being clamped.
            Champ champ(c.unite, -1e308, 1e308);
            champ.edit.setValue(1);  // a new field would not show 0, its own value
            champ.edit.setValue(c.valeur);
            EXPECT_EQ(champ.edit.text(), QString::fromUtf8(separateur == '.' ? c.point : c.virgule))
                << c.valeur << " " << c.unite;
        }
    }
}

// The multimeter reads a left field back from its text without the unit: what the field shows
// must read as the value it holds, under either separator.
TEST(TFloatEdit, ShownTextReadsBackAsTheValue) {
    for (const char separateur : {'.', ','}) {
        platform::DecimalSeparatorScope scope(separateur);
        Champ champ("Hz", 1e-9, 1e12);
        for (const double v : {1e-9, 2e-6, 0.5, 20.0, 100.0, 1500.0, 47000.0, 1e6, 2.5e9}) {
            champ.edit.setValue(v);
            QString texte = champ.edit.text();
            texte.remove(texte.indexOf(QStringLiteral("Hz")), 2);
            EXPECT_DOUBLE_EQ(lireNombreSaisi(texte), v) << champ.edit.text().toStdString();
        }
    }
}

// setValue clamps to the bounds: 5 becomes 10 and 1e9 becomes 100000, shown as 100 kHz.
TEST(TFloatEdit, ValuesAreClampedToTheBounds) {
    Champ champ("Hz", 10, 100000);
    champ.edit.setValue(5);
    EXPECT_EQ(champ.edit.Value(), 10);
    EXPECT_EQ(champ.edit.text(), QStringLiteral("10  Hz"));
    champ.edit.setValue(1e9);
    EXPECT_EQ(champ.edit.Value(), 100000);
    EXPECT_EQ(champ.edit.text(), QStringLiteral("100 kHz"));

    // A lower maximum waits for the focus to leave the field.
    champ.edit.setValue(5000);
    // A maximum below the current value leaves the value alone until perdFocus.
    champ.edit.setMaxValue(1000);
    EXPECT_EQ(champ.edit.Value(), 5000);
    champ.perdFocus();
    EXPECT_EQ(champ.edit.Value(), 1000);
    EXPECT_EQ(champ.edit.text(), QStringLiteral("1 kHz"));

    // A value that did not read (NaN) changes nothing and the text shows the value again.
    champ.edit.setText(QStringLiteral("abc"));
    // NaN leaves the value as it was and rewrites the typed text with the value's text.
    champ.edit.setValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(champ.edit.Value(), 1000);
    EXPECT_EQ(champ.edit.text(), QStringLiteral("1 kHz"));
}

// Up steps along the ladder, 1 → 2 → 5 → 10 → 20, and Down goes 10 → 5 → 2 → 1 → 0.5 → 0.2.
TEST(TFloatEdit, KeysAndButtonsWalkTheLadder) {
    Champ champ("V", 0.001, 1000);
    champ.edit.setValue(1);
    for (const double attendu : {2.0, 5.0, 10.0, 20.0}) {
        QTest::keyClick(&champ.edit, Qt::Key_Up);
        EXPECT_DOUBLE_EQ(champ.edit.Value(), attendu);
    }
    champ.edit.setValue(10);
    for (const double attendu : {5.0, 2.0, 1.0, 0.5, 0.2}) {
        QTest::keyClick(&champ.edit, Qt::Key_Down);
        EXPECT_DOUBLE_EQ(champ.edit.Value(), attendu);
    }
    EXPECT_EQ(champ.edit.text(), QStringLiteral("200 mV"));
    // The buttons step like the keys: 0.2 goes up to 0.5, then down twice to 0.2 and 0.1.
    QTest::mouseClick(champ.bouton("boutonHaut"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(champ.edit.Value(), 0.5);
    QTest::mouseClick(champ.bouton("boutonBas"), Qt::LeftButton);
    QTest::mouseClick(champ.bouton("boutonBas"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(champ.edit.Value(), 0.1);

    // The step at a bound stays at the bound.
    champ.edit.setValue(1000);
    QTest::keyClick(&champ.edit, Qt::Key_Up);
    EXPECT_EQ(champ.edit.Value(), 1000);
    champ.edit.setValue(0.001);
    QTest::keyClick(&champ.edit, Qt::Key_Down);
    EXPECT_EQ(champ.edit.Value(), 0.001);
}

TEST(TFloatEdit, StepFromZeroGoesToTheMinimum) {
    // With the value below the minimum, Down leaves it at 0 and Up goes straight to the minimum
    // rather than to a ladder rung.
    TFloatEdit edit;  // value 0, below the minimum 0.01
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.Value(), 0);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Value(), 0.01);
}

TEST(TFloatEdit, ReadOnlyFieldBeepsOnSteps) {
    Champ champ("V");
    champ.edit.setValue(1);
    champ.edit.setReadOnly(true);
    // Both steps are refused, each with one bip, whether it came from a key or a button.
    QSignalSpy bips(&champ.edit, &TFloatEdit::bip);
    QTest::keyClick(&champ.edit, Qt::Key_Up);
    QTest::mouseClick(champ.bouton("boutonBas"), Qt::LeftButton);
    EXPECT_EQ(champ.edit.Value(), 1);
    EXPECT_EQ(bips.count(), 2);
}

TEST(TFloatEdit, TypingKeepsNumberCharactersOnly) {
    Champ champ("Hz");
    champ.edit.clear();
    QSignalSpy bips(&champ.edit, &TFloatEdit::bip);
    // Digits, both separators and signs are kept; 'e', the blank and 'k' are refused, which leaves
    // "-1,53.2+".
    QTest::keyClicks(&champ.edit, QStringLiteral("-1,5e3 k.2+"));
    EXPECT_EQ(champ.edit.text(), QStringLiteral("-1,53.2+"));
    EXPECT_EQ(bips.count(), 3);  // e, blank, k
    // Backspace removes the trailing '+', and Delete after Home removes the leading '-'.
    QTest::keyClick(&champ.edit, Qt::Key_Backspace);
    QTest::keyClick(&champ.edit, Qt::Key_Home);
    QTest::keyClick(&champ.edit, Qt::Key_Delete);
    EXPECT_EQ(champ.edit.text(), QStringLiteral("1,53.2"));
    QTest::keyClick(&champ.edit, Qt::Key_Return);
    // Return also gives a bip.
    EXPECT_EQ(bips.count(), 4);
    EXPECT_EQ(champ.edit.Value(), 0);  // typing alone changes the text, not the value
}

// With the editor disabled, every key or clipboard action that would edit the text is refused with
// a bip.
TEST(TFloatEdit, EditorDisabledRefusesEveryChange) {
    Champ champ("V");
    champ.edit.setValue(1);
    champ.edit.setEditorEnabled(false);
    const QString avant = champ.edit.text();
    QApplication::clipboard()->setText(QStringLiteral("123"));
    QSignalSpy bips(&champ.edit, &TFloatEdit::bip);

    QTest::keyClicks(&champ.edit, QStringLiteral("12,a"));
    QTest::keyClick(&champ.edit, Qt::Key_End);
    QTest::keyClick(&champ.edit, Qt::Key_Backspace);
    QTest::keyClick(&champ.edit, Qt::Key_Home);
    QTest::keyClick(&champ.edit, Qt::Key_Delete);
    champ.edit.selectAll();
    QTest::keySequence(&champ.edit, QKeySequence::Paste);
    QTest::keySequence(&champ.edit, QKeySequence::Cut);
    EXPECT_EQ(champ.edit.text(), avant);
    // The 8 bips are the 4 typed characters, Backspace, Delete, Paste and Cut; End and Home move
    // the cursor without one.
    EXPECT_EQ(bips.count(), 8);
    EXPECT_FALSE(champ.edit.acceptDrops());

    // The steps still work, and copying is harmless.
    QTest::keyClick(&champ.edit, Qt::Key_Up);
    EXPECT_EQ(champ.edit.Value(), 2);
    // toucheValide accepts the Ctrl+C control code but refuses carriage return.
    EXPECT_TRUE(champ.edit.toucheValide(QChar(3)));    // Ctrl+C
    EXPECT_FALSE(champ.edit.toucheValide(QChar(13)));  // carriage return
}

// Focus-in selects the whole text only with autoSelect on and a focus reason other than the mouse.
TEST(TFloatEdit, EnteringByProgramOrKeyboardSelectsTheText) {
    const struct {
        bool autoSelect;
        Qt::FocusReason raison;
        bool selection;
    } cases[] = {
        {true, Qt::OtherFocusReason, true},
        {true, Qt::TabFocusReason, true},
        {true, Qt::MouseFocusReason, false},
        {false, Qt::OtherFocusReason, false},
    };
    for (const auto& c : cases) {
        Champ champ("Hz");
        champ.edit.setValue(50);
        champ.edit.setAutoSelect(c.autoSelect);
        QFocusEvent entree(QEvent::FocusIn, c.raison);
        QApplication::sendEvent(&champ.edit, &entree);
        EXPECT_EQ(champ.edit.selectedText() == champ.edit.text(), c.selection) << c.raison;
    }
}

// In a 150×30 field the FButton column takes the right 15 pixels at full height.
TEST(TFloatEdit, ButtonsSitOnTheRightEdgeBesideTheText) {
    Champ champ("Hz");
    champ.edit.resize(150, 30);
    champ.edit.show();  // a hidden widget gets its resize event when shown
    const QWidget* boutons = champ.edit.findChild<QWidget*>(QStringLiteral("FButton"));
    ASSERT_NE(boutons, nullptr);
    EXPECT_EQ(boutons->geometry(), QRect(135, 0, 15, 30));
    // The text margin reserves at least the column's width, so the text never runs under the
    // buttons.
    EXPECT_GE(champ.edit.textMargins().right(), 15);
    EXPECT_GE(champ.bouton("boutonHaut")->height() + champ.bouton("boutonBas")->height(), 30);
}

}  // namespace
