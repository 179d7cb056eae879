#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace sim {
class Bench;
}

// The option --simulation=<bench description>: the program then talks to a simulated bench
// instead of USB instruments.
class BancSimule {
  public:
    BancSimule();
    ~BancSimule();

    // Builds and activates the bench the arguments ask for, and hands its transports to the
    // link (before startLink, which lists them). False, with a French message,
    // when the option is given without a valid description; true otherwise (with or without
    // a bench).
    bool depuisArguments(const QStringList& arguments, QString* erreur);

    bool actif() const { return bench_ != nullptr; }

  private:
    std::unique_ptr<sim::Bench> bench_;
};

// The description given with --simulation, or a null string when the option is absent.
QString descriptionSimulation(const QStringList& arguments);
