#pragma once

#include <QTableWidget>
#include <QWidget>

#include "measure/statcalc.h"

// The statistics table of one quantity: two columns (label, value), six rows, bound to its
// statistics for as long as it lives. Hidden at creation; the owning window shows it.
class TStatGrille : public QTableWidget, public TcalculStatistique::Affichage {
    Q_OBJECT
  public:
    TStatGrille(TcalculStatistique& stat, QWidget* parent = nullptr);
    ~TStatGrille() override;

    bool estVisible() const override { return isVisible(); }
    // Writes the six rows (TcalculStatistique::lignesStat).
    void rafraichit() override;

  private:
    TcalculStatistique& stat_;
};

// The histogram of one quantity with its normal curve, drawn at every paint; bound to its
// statistics for as long as it lives.
class TStatDessin : public QWidget, public TcalculStatistique::Affichage {
    Q_OBJECT
  public:
    TStatDessin(TcalculStatistique& stat, QWidget* parent = nullptr);
    ~TStatDessin() override;

    bool estVisible() const override { return isVisible(); }
    void rafraichit() override { update(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TcalculStatistique& stat_;
};
