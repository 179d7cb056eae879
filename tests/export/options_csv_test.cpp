/*
 * Tests the CSV options window and the process-wide choices it applies. The fixture points the
 * settings store at a temporary folder through OSCILAB_SETTINGS_DIR and restores the decimal
 * separator and the default choices afterwards. Building a TOptionsCSVForm reads the stored
 * choices, shows them and applies them; the OK button stores and applies the choices shown.
 * litChoixCSV and AppliqueOptions are also checked on their own.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "export/options_csv.h"
#include "platform/decimal.h"
#include "platform/settings_store.h"

namespace {

// A settings store of the test's own; the process-wide choices are put back afterwards.
class OptionsCsv : public ::testing::Test {
  protected:
    void TearDown() override {
        // The choices are process-wide, so they are reset for the next test.
        AppliqueOptions(ChoixCSV{});
        qunsetenv("OSCILAB_SETTINGS_DIR");
    }
    // Declared first so that the folder exists before the environment variable names it; the
    // member order gives the construction order.
    QTemporaryDir dir;
    // Built once the store points at the test's folder.
    bool isolated = qputenv("OSCILAB_SETTINGS_DIR", dir.path().toUtf8());
    platform::SettingsStore store{kCleOscilab};
    // Saves the current separator and restores it when the fixture ends.
    platform::DecimalSeparatorScope decimal{platform::decimalSeparator()};
};

TEST_F(OptionsCsv, WindowTextsAndDefaultsWhenNothingIsStored) {
    // With nothing stored, the form applies the Python choice, which switches the decimal
    // separator from ',' to '.'.
    platform::setDecimalSeparator(',');  // the regional one, before any choice
    TOptionsCSVForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Options format CSV "));
    EXPECT_EQ(form.separePython->text(), QStringLiteral("0.95,1.26    pour Python"));
    EXPECT_EQ(form.separeExcel->text(), QStringLiteral("0,95;1,26    pour Excel"));
    EXPECT_EQ(form.DataCB->text(), QStringLiteral("Données numériques uniquement"));
    ASSERT_EQ(form.IncertCB->count(), 3);
    EXPECT_EQ(form.IncertCB->itemText(1), QStringLiteral("Ecart-type sur la moyenne"));
    EXPECT_FALSE(form.IncertCB->isEditable());

    EXPECT_TRUE(form.separePython->isChecked());
    EXPECT_TRUE(form.DataCB->isChecked());
    EXPECT_EQ(form.IncertCB->currentIndex(), 0);
    EXPECT_EQ(separateurCSV(), ',');
    EXPECT_EQ(platform::decimalSeparator(), '.');
    EXPECT_TRUE(dataOnly());
}

TEST_F(OptionsCsv, StoredChoicesAreShownAndApplied) {
    // Separe 1 selects the Excel layout: ';' between values and ',' as decimal.
    store.write(QStringLiteral("CSV"), QStringLiteral("Separe"), 1);
    store.write(QStringLiteral("CSV"), QStringLiteral("Data"), false);
    store.write(QStringLiteral("Stat"), QStringLiteral("Composee"), 2);
    TOptionsCSVForm form;
    EXPECT_TRUE(form.separeExcel->isChecked());
    EXPECT_FALSE(form.DataCB->isChecked());
    EXPECT_EQ(form.IncertCB->currentIndex(), 2);
    EXPECT_EQ(separateurCSV(), ';');
    EXPECT_EQ(platform::decimalSeparator(), ',');
    EXPECT_FALSE(dataOnly());
    EXPECT_EQ(incertitudeComposee(), 2);
}

TEST_F(OptionsCsv, UnreadableValuesGiveTheDefaults) {
    store.write(QStringLiteral("CSV"), QStringLiteral("Separe"), QStringLiteral("abc"));
    store.write(QStringLiteral("CSV"), QStringLiteral("Data"), QStringLiteral("peut-être"));
    // Separe and Data fall back to their defaults when unreadable, and 9 lies outside the three
    // uncertainty items, so it also gives 0.
    store.write(QStringLiteral("Stat"), QStringLiteral("Composee"), 9);
    const ChoixCSV c = litChoixCSV();
    EXPECT_EQ(c.separe, 0);
    EXPECT_TRUE(c.data);
    EXPECT_EQ(c.composee, 0);
}

TEST_F(OptionsCsv, OkStoresAndAppliesTheChoices) {
    TOptionsCSVForm form;
    form.separeExcel->setChecked(true);
    form.DataCB->setChecked(false);
    form.IncertCB->setCurrentIndex(1);
    // OK both writes the three keys to the store and applies them in the process.
    form.BitBtn1->click();
    EXPECT_EQ(store.readInt(QStringLiteral("CSV"), QStringLiteral("Separe"), -1), 1);
    EXPECT_FALSE(store.readBool(QStringLiteral("CSV"), QStringLiteral("Data"), true));
    EXPECT_EQ(store.readInt(QStringLiteral("Stat"), QStringLiteral("Composee"), -1), 1);
    EXPECT_EQ(separateurCSV(), ';');
    EXPECT_EQ(platform::decimalSeparator(), ',');
    EXPECT_FALSE(dataOnly());
    EXPECT_EQ(incertitudeComposee(), 1);

    // A second window (the next run) reads them back.
    AppliqueOptions(ChoixCSV{});
    TOptionsCSVForm next;
    EXPECT_TRUE(next.separeExcel->isChecked());
    EXPECT_EQ(separateurCSV(), ';');
}

TEST(OptionsCsvApply, NoSelectionLeavesBothSeparators) {
    platform::DecimalSeparatorScope decimal(',');
    AppliqueOptions(ChoixCSV{1, true, 0});
    // Separe -1 changes neither separator, while the data and uncertainty choices are still
    // applied.
    AppliqueOptions(ChoixCSV{-1, false, 2});
    EXPECT_EQ(separateurCSV(), ';');
    EXPECT_EQ(platform::decimalSeparator(), ',');
    EXPECT_FALSE(dataOnly());
    AppliqueOptions(ChoixCSV{});
}

}  // namespace
