#pragma once

#include <QString>

class TAgilent;
class TGBF;

// The sine source of a Bode sweep: the oscilloscope's built-in generator or an external one.
// Setting a property stores the clamped value; sinus sends it.
class GenerateurBode {
  public:
    virtual ~GenerateurBode() = default;
    virtual void setFrequence(double hertz) = 0;
    virtual double Veff() const = 0;
    virtual void setVeff(double volts) = 0;
    virtual double VeffMax() const = 0;
    virtual void sinus(bool init) = 0;
    virtual void unLock() = 0;
    virtual QString identificateur() const = 0;
};

// The generator built into InfiniiVision and Rigol DS1000Z-S oscilloscopes.
class GenerateurInterne : public GenerateurBode {
  public:
    explicit GenerateurInterne(TAgilent& agilent) : agilent_(agilent) {}
    void setFrequence(double hertz) override;
    double Veff() const override;
    void setVeff(double volts) override;
    double VeffMax() const override;
    void sinus(bool init) override;
    void unLock() override;
    QString identificateur() const override;

  private:
    TAgilent& agilent_;
};

// The external function generator.
class GenerateurExterne : public GenerateurBode {
  public:
    explicit GenerateurExterne(TGBF& gbf) : gbf_(gbf) {}
    void setFrequence(double hertz) override;
    double Veff() const override;
    void setVeff(double volts) override;
    double VeffMax() const override;
    void sinus(bool init) override;
    void unLock() override;
    QString identificateur() const override;

  private:
    TGBF& gbf_;
};

// Whether the oscilloscope's built-in generator answers a query of its frequency: InfiniiVision
// and Rigol DS1000Z models exist with and without one.
bool generateurInterneRepond(TAgilent& agilent);
