/*
 * Binds Qt widgets to one TcalculStatistique: a six-row table and a histogram canvas. Each
 * constructor stores its widget in StatGrid or StatPaint, so AjouteValeur refreshes it while
 * visible. Each destructor clears the pointer only while it still points to itself, so a widget
 * bound later to the same statistics stays bound.
 */
#include "measure/stat_vues.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>

TStatGrille::TStatGrille(TcalculStatistique& stat, QWidget* parent)
    : QTableWidget(6, 2, parent), stat_(stat) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Twice the font's pixel size plus 3; the fixed height holds one row more than the table has.
    const int hauteurLigne = 2 * QFontInfo(font()).pixelSize() + 3;
    verticalHeader()->setDefaultSectionSize(hauteurLigne);
    verticalHeader()->setMinimumSectionSize(1);
    setColumnWidth(0, 118);
    setColumnWidth(1, 88);
    setFixedSize(238, (rowCount() + 1) * hauteurLigne);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < 2; ++c) setItem(r, c, new QTableWidgetItem);
    hide();
    stat_.StatGrid = this;
    rafraichit();
}

TStatGrille::~TStatGrille() {
    if (stat_.StatGrid == this) stat_.StatGrid = nullptr;
}

void TStatGrille::rafraichit() {
    const auto lignes = stat_.lignesStat();
    for (int r = 0; r < 6; ++r) {
        item(r, 0)->setText(lignes[static_cast<std::size_t>(r)].first);
        item(r, 1)->setText(lignes[static_cast<std::size_t>(r)].second);
    }
    // The table takes the colour of its quantity, as the histogram does.
    QPalette p = palette();
    // Same colour rule as the drawing, but the fallback is the palette's base colour.
    if (stat_.couleurFond.isValid() && stat_.couleurFond != QColor(Qt::black))
        p.setColor(QPalette::Base, stat_.couleurFond);
    else
        p.setColor(QPalette::Base, QGuiApplication::palette().color(QPalette::Base));
    setPalette(p);
    viewport()->update();
}

TStatDessin::TStatDessin(TcalculStatistique& stat, QWidget* parent) : QWidget(parent), stat_(stat) {
    stat_.StatPaint = this;
}

TStatDessin::~TStatDessin() {
    if (stat_.StatPaint == this) stat_.StatPaint = nullptr;
}

void TStatDessin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    stat_.DrawStat(p, width(), height());
}
