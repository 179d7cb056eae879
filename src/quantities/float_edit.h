#pragma once

#include <QLineEdit>
#include <QString>

class QToolButton;
class QWidget;

// A numeric field for frequencies and voltages: the value is held by the field, the text only
// shows it in engineering notation with the unit ("1.5 kHz", "200 mV"). The small buttons on the
// right edge and the Up and Down keys move the value one step along the 1-2-5 ladder.
class TFloatEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit TFloatEdit(QWidget* parent = nullptr);

    // Bounds of the value; changing them does not clamp the value until it is written again or
    // the field loses the focus.
    double MinValue() const { return FMinValue; }
    void setMinValue(double v) { FMinValue = v; }
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double v) { FMaxValue = v; }

    // When false, nothing can be typed, deleted, cut or pasted: only the steps change the value.
    bool EditorEnabled() const { return FEditorEnabled; }
    void setEditorEnabled(bool enabled);

    // The unit after the number; it may carry its own prefix ("mV"). Shown at the next change.
    const QString& NomUnite() const { return FnomUnite; }
    void setNomUnite(const QString& unite) { FnomUnite = unite; }

    // Whether entering the field by the keyboard or by the program selects the whole text.
    bool AutoSelect() const { return autoSelect_; }
    void setAutoSelect(bool on) { autoSelect_ = on; }

    double Value() const { return Fvalue; }
    // Clamps x to the bounds and shows it; writing the current value leaves the text alone.
    // NaN (text that did not read) keeps the value and shows it again.
    void setValue(double x);

    // The text shown for a value with this field's unit.
    QString texteValeur(double v) const;

    // Whether a typed character may reach the text: digits, '+', ',', '-', '.', and control
    // characters other than carriage return; when typing is off only those control characters
    // other than backspace.
    virtual bool toucheValide(QChar c) const;
    // One rung up or down the ladder (x 2.15 or / 2.15, then rounded onto the ladder).
    virtual void pasMonte();
    virtual void pasDescend();

  signals:
    // Emitted with each beep (refused key, step on a read-only field).
    void bip();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void beep();
    void placeBoutons();
    void hauteurMinimale();

    double FMinValue = 0.01;
    double FMaxValue = 100;
    QWidget* FButton = nullptr;
    QToolButton* boutonHaut_ = nullptr;
    QToolButton* boutonBas_ = nullptr;
    bool FEditorEnabled = true;
    bool autoSelect_ = true;
    QString FnomUnite;
    double Fvalue = 0;
};
