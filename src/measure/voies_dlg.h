#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class Tvoie;

// "Configuration d'une voie": what one measured quantity measures (one of the 15 kinds of
// listeGrandeurs), its name, its meaning and the top of its graph range. The caller sets
// VoieLue, then opens the dialog; OK applies the choices to it, Cancel leaves it untouched.
class TVoiesDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TVoiesDlg(QWidget* parent = nullptr);

    Tvoie* VoieLue = nullptr;  // not owned

    QListWidget* ListeCommande;
    QLineEdit* EditNom;
    QLineEdit* EditMaxi;
    QLabel* UniteLabel;
    QLineEdit* EditComm;
    QPushButton* ActiveBtn;
    QPushButton* CancelBtn;
    QStatusBar* StatusBar1;

    // Shows VoieLue in the fields (done each time the dialog is shown).
    void FormActivate();
    void ListeCommandeClick();
    // Applies and closes with OK; a maximum that is not a positive number is refused with a
    // message, and the dialog stays open.
    void ActiveBtnClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QString uniteAffichee_;
};
