#include "app/greek_typing.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// Upper-case Greek letter of each Latin letter A..Z; 0: the letter stays Latin. Y has no
// Greek letter on this keyboard convention, and V none that the partner's 8-bit convention
// can carry, so both stay as typed.
constexpr char16_t kMajuscules[26] = {u'Α', u'Β', u'Χ', u'Δ', u'Ε', u'Φ', u'Γ', u'Η', u'Ι',
                                      u'Ψ', u'Κ', u'Λ', u'Μ', u'Ν', u'Ο', u'Π', u'Θ', u'Ρ',
                                      u'Σ', u'Τ', u'Υ', 0,    u'Ω', u'Ξ', 0,    u'Ζ'};

bool estCtrlG(const QKeyEvent* key) {
    if (key->text() == QString(QChar(7))) return true;
    return key->key() == Qt::Key_G && (key->modifiers() & Qt::ControlModifier);
}

}  // namespace

QChar lettreGrecque(QChar latine) {
    const char16_t c = latine.unicode();
    if (c >= u'A' && c <= u'Z') {
        const char16_t g = kMajuscules[c - u'A'];
        return g != 0 ? QChar(g) : latine;
    }
    if (c >= u'a' && c <= u'z') {
        const char16_t g = kMajuscules[c - u'a'];
        return g != 0 ? QChar(g).toLower() : latine;
    }
    return latine;
}

GreekTyping::GreekTyping(QObject* parent) : QObject(parent) {}

bool GreekTyping::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Only presses that type a character count; Shift or Ctrl alone does not end Greek mode.
    if (key->text().isEmpty()) return false;
    if (estCtrlG(key)) {
        grecActif_ = true;
        return false;
    }
    if (!grecActif_) return false;
    grecActif_ = false;
    if (key->text().size() != 1) return false;
    const QChar latine = key->text().at(0);
    const QChar grecque = lettreGrecque(latine);
    if (grecque == latine) return false;
    // The same key, carrying the Greek character, in place of the Latin one.
    QKeyEvent remplacement(QEvent::KeyPress, key->key(), key->modifiers(), QString(grecque),
                           key->isAutoRepeat(), static_cast<ushort>(key->count()));
    QCoreApplication::sendEvent(watched, &remplacement);
    return true;
}
