/*
 * Draws the shared TgrapheMult on every paint; the constructor points its redessine callback at
 * update(), and the destructor clears it so the graph never calls a destroyed widget.
 */
#include "measure/vue_graphe_mult.h"

#include <QPainter>

TVueGrapheMult::TVueGrapheMult(TgrapheMult& graphe, QWidget* parent)
    : QWidget(parent), graphe_(graphe) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 120);
    graphe_.redessine = [this] { update(); };
}

TVueGrapheMult::~TVueGrapheMult() {
    graphe_.redessine = nullptr;
}

void TVueGrapheMult::paintEvent(QPaintEvent*) {
    QPainter p(this);
    graphe_.DrawG(p, rect(), avecCurseur);
}
