#include "quantities/float_edit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/decimal.h"
#include "quantities/ladder.h"
#include "quantities/number_format.h"
#include "quantities/prefixes.h"

namespace {

constexpr int kLargeurBouton = 15;
constexpr int kHauteurBouton = 17;
// The factor of one step: x 2.15 from a rung lands between the next rung and the one after, so
// that rounding onto the ladder gives the next rung (1 -> 2.15 -> 2, 2 -> 4.3 -> 5, 5 -> 10.75
// -> 10), and / 2.15 the previous one.
constexpr double kFacteurPas = 2.15;

// How far a prefix carried by the unit text moves the prefix index (one index is x1000). Units
// carry the prefixes from p to G only.
bool decalagePrefixeUnite(QChar c, int& decalage) {
    int puissance = 0;
    if (!quantities::puissancePrefixe(c, puissance) || puissance % 3 != 0 || puissance < -12 ||
        puissance > 9)
        return false;
    decalage = puissance / 3;
    return true;
}

}  // namespace

TFloatEdit::TFloatEdit(QWidget* parent) : QLineEdit(parent) {
    FButton = new QWidget(this);
    FButton->setObjectName(QStringLiteral("FButton"));
    FButton->resize(kLargeurBouton, kHauteurBouton);
    FButton->setCursor(Qt::ArrowCursor);
    boutonHaut_ = new QToolButton(FButton);
    boutonBas_ = new QToolButton(FButton);
    boutonHaut_->setObjectName(QStringLiteral("boutonHaut"));
    boutonBas_->setObjectName(QStringLiteral("boutonBas"));
    boutonHaut_->setArrowType(Qt::UpArrow);
    boutonBas_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {boutonHaut_, boutonBas_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setAutoRaise(false);
        b->setIconSize(QSize(7, 5));
    }
    connect(boutonHaut_, &QToolButton::clicked, this, [this] { pasMonte(); });
    connect(boutonBas_, &QToolButton::clicked, this, [this] { pasDescend(); });
    setText(QStringLiteral("0.1"));
    hauteurMinimale();
    placeBoutons();
}

void TFloatEdit::setEditorEnabled(bool enabled) {
    FEditorEnabled = enabled;
    setAcceptDrops(enabled);  // a dropped text would edit the field as well
}

QString TFloatEdit::texteValeur(double v) const {
    const bool negatif = v < 0;
    v = std::fabs(v);
    int k = quantities::ramenePrefixe(v);
    if (k == quantities::indexPrefixeMax) return QStringLiteral("???");
    if (k == 0) return QStringLiteral("0 ") + FnomUnite;

    QString unite = FnomUnite;
    int decalage = 0;
    if (unite.size() >= 2 && decalagePrefixeUnite(unite[0], decalage) &&
        quantities::estLettreAscii(unite[1])) {
        k += decalage;
        unite.remove(0, 1);
    }
    QString texte = formatGeneral(v, 4, QLatin1Char(platform::decimalSeparator()));
    if (negatif) texte.prepend(QLatin1Char('-'));
    texte += QLatin1Char(' ');
    if (k == quantities::indexSansPrefixe)
        texte += QLatin1Char(' ');  // no prefix: a blank in its place
    else if (k >= 1 && k < quantities::indexPrefixeMax)
        texte += quantities::lettrePrefixe(k);
    else  // the unit's own prefix took the index past the letters ("pV" at 1e-15)
        texte += QStringLiteral("10^") + QString::number(3 * (k - quantities::indexSansPrefixe)) +
                 QLatin1Char(' ');
    return texte + unite;
}

void TFloatEdit::setValue(double x) {
    if (std::isnan(x)) {
        setText(texteValeur(Fvalue));
        return;
    }
    double v = x;
    if (v < FMinValue) v = FMinValue;
    if (v > FMaxValue) v = FMaxValue;
    if (v == Fvalue) return;
    Fvalue = v;
    setText(texteValeur(v));
}

bool TFloatEdit::toucheValide(QChar c) const {
    const char16_t code = c.unicode();
    const bool valide = QStringLiteral("+,-.0123456789").contains(c) || (code < 32 && code != 13);
    if (!valide) return false;
    if (!FEditorEnabled && (code >= 32 || code == 8)) return false;
    return true;
}

void TFloatEdit::pasMonte() {
    if (isReadOnly()) {
        beep();
        return;
    }
    const double suivant = arrondi125(Fvalue * kFacteurPas);
    if (!std::isnan(suivant))
        setValue(suivant);
    else if (Fvalue < FMinValue)  // zero has no rung: the first step goes to the minimum
        setValue(FMinValue);
}

void TFloatEdit::pasDescend() {
    if (isReadOnly()) {
        beep();
        return;
    }
    const double precedent = arrondi125(Fvalue / kFacteurPas);
    if (!std::isnan(precedent)) setValue(precedent);
}

void TFloatEdit::beep() {
    QApplication::beep();
    emit bip();
}

void TFloatEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Taken here: passed on, an unused arrow key would move the focus in some parents.
        if (event->key() == Qt::Key_Up)
            pasMonte();
        else
            pasDescend();
        event->accept();
        return;
    }
    if (!FEditorEnabled &&
        (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste) ||
         event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
         event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        beep();
        event->accept();
        return;
    }
    // Keys that type a character go through the filter; the Delete key's text (127) is no
    // character and neither are arrows or Home and End.
    const QString texte = event->text();
    if (!texte.isEmpty() && texte[0].unicode() != 127 && !toucheValide(texte[0])) {
        beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TFloatEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A click places the cursor where it lands instead.
    if (autoSelect_ && event->reason() != Qt::MouseFocusReason &&
        QApplication::mouseButtons() == Qt::NoButton)
        selectAll();
}

void TFloatEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The bounds may have changed while the value stayed.
    if (Fvalue < FMinValue || Fvalue > FMaxValue) setValue(Fvalue);
}

void TFloatEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (FEditorEnabled && !isReadOnly()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // Without typing only what leaves the text alone is offered.
    QMenu menu(this);
    QAction* copier = menu.addAction(QStringLiteral("Copier"), this, &QLineEdit::copy);
    copier->setEnabled(hasSelectedText());
    menu.addAction(QStringLiteral("Tout s\u00E9lectionner"), this, &QLineEdit::selectAll);
    menu.exec(event->globalPos());
}

void TFloatEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeBoutons();
}

void TFloatEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        hauteurMinimale();
}

void TFloatEdit::hauteurMinimale() {
    // Room for the text of the field's font with a quarter of a line to spare, and the frame.
    const int h = fontMetrics().height();
    const int hs = QFontMetrics(QApplication::font()).height();
    const int cadre = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    setMinimumHeight(std::max(kHauteurBouton, 4 * cadre + h + std::min(h, hs) / 4 + 2));
}

void TFloatEdit::placeBoutons() {
    const int h = height();
    FButton->setGeometry(width() - kLargeurBouton, 0, kLargeurBouton, h);
    boutonHaut_->setGeometry(0, 0, kLargeurBouton, h / 2);
    boutonBas_->setGeometry(0, h / 2, kLargeurBouton, h - h / 2);
    // The text stops short of the buttons.
    setTextMargins(0, 0, kLargeurBouton + 2, 0);
}
