/*
 * Tests the French translations of Qt's own texts and the application's message boxes.
 * answerNextBox queues a zero-delay timer before a box opens. The box's own modal loop runs that
 * timer, which records the title and buttons and clicks the chosen one, so askYesNoCancel and
 * notify return without a user. RealBoxes clears the dialog responder so real boxes appear, and
 * puts the previous responder back when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "platform/dialogs.h"
#include "platform/french.h"

namespace {

// Puts the real message boxes back for the life of the object.
class RealBoxes {
  public:
    // setDialogResponder returns the responder it replaces, which the destructor hands back.
    RealBoxes() : previous_(platform::setDialogResponder({})) {}
    ~RealBoxes() { platform::setDialogResponder(previous_); }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

  private:
    platform::DialogResponder previous_;
};

struct Seen {
    QString title;
    QStringList buttons;
};

// Once the box is up: notes its title and buttons, then presses the button of that role.
void answerNextBox(Seen& seen, QMessageBox::StandardButton press) {
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // An ASSERT inside the lambda only leaves the lambda. If no box is found, seen stays empty
        // and the title check after the call fails.
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        // The box must carry a button of the pressed role; otherwise button returns null.
        box->button(press)->click();
    });
}

TEST(French, QtsOwnTextsReadFrench) {
    ASSERT_TRUE(platform::installFrenchTranslations())
        << "Qt's French translations are missing (Debian: qt6-translations-l10n)";
    // A second call must also return true.
    EXPECT_TRUE(platform::installFrenchTranslations());  // a second call changes nothing

    QDialogButtonBox boutons(QDialogButtonBox::Yes | QDialogButtonBox::No |
                             QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(boutons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(boutons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Oui"));
    EXPECT_EQ(boutons.button(QDialogButtonBox::No)->text(), QStringLiteral("&Non"));

    // The context menu of a text field.
    QLineEdit champ;
    std::unique_ptr<QMenu> menu(champ.createStandardContextMenu());
    QStringList textes;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) textes << a->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(textes.contains(QStringLiteral("Co&ller"))) << textes.join('|').toStdString();
    EXPECT_TRUE(textes.contains(QStringLiteral("Tout sélectionner")))
        << textes.join('|').toStdString();
}

TEST(MessageBoxes, CarryTheApplicationTitleAndAnswerYesNoOrCancel) {
    ASSERT_TRUE(platform::installFrenchTranslations());
    platform::setApplicationTitle(QStringLiteral("Oscilloscope USB Tracella"));
    RealBoxes real;
    const struct {
        QMessageBox::StandardButton press;
        platform::Answer answer;
    } cases[] = {{QMessageBox::Yes, platform::Answer::Yes},
                 {QMessageBox::No, platform::Answer::No},
                 {QMessageBox::Cancel, platform::Answer::Cancel}};
    // Each standard button must map to its Answer, and every box shows the same three buttons.
    for (const auto& c : cases) {
        Seen seen;
        answerNextBox(seen, c.press);
        EXPECT_EQ(platform::askYesNoCancel(QStringLiteral("Sauvegarde")), c.answer);
        EXPECT_EQ(seen.title, QStringLiteral("Oscilloscope USB Tracella"));
        // The buttons are sorted, so the check does not depend on the order the box lays them out
        // in.
        seen.buttons.sort();
        EXPECT_EQ(seen.buttons, QStringList({"&Non", "&Oui", "Annuler"}));
    }
    Seen seen;
    answerNextBox(seen, QMessageBox::Ok);
    // notify shows a box that this test closes through its Ok button; the box must carry the title
    // set above.
    platform::notify(QStringLiteral("Impossible de se connecter à l'oscilloscope"));
    EXPECT_EQ(seen.title, QStringLiteral("Oscilloscope USB Tracella"));
}

}  // namespace
