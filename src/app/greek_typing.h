#pragma once

#include <QChar>
#include <QObject>

// Greek letters typed in any edit field of the program: Ctrl+G, then a Latin letter, gives the
// Greek letter of the same key (q gives θ, Q gives Θ). Any other character after Ctrl+G is
// typed as it is and ends the Greek mode.
QChar lettreGrecque(QChar latine);

// Watches every key press of the application (installed on the application object).
class GreekTyping : public QObject {
    Q_OBJECT
  public:
    explicit GreekTyping(QObject* parent = nullptr);
    bool grecActif() const { return grecActif_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool grecActif_ = false;
};
