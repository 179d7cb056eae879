#pragma once

#include <QWidget>

#include "measure/graphe_mult.h"

// The widget that shows a graph against frequency: it draws the whole graph at every paint, and
// repaints when a point is recorded. The graph belongs to the owning window.
class TVueGrapheMult : public QWidget {
    Q_OBJECT
  public:
    TVueGrapheMult(TgrapheMult& graphe, QWidget* parent = nullptr);
    ~TVueGrapheMult() override;

    // Draw the crosses of the current readings too.
    bool avecCurseur = true;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TgrapheMult& graphe_;
};
