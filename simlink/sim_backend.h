#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "link/visa_backend.h"
#include "sim/bench.h"
#include "sim/instrument.h"

namespace simlink {

// A session with one simulated message-based instrument. The simulated instrument answers at
// once; a read that finds nothing waiting lasts the whole I/O time-out, as on the real link.
class SimSession : public transport::TimedVisaSession {
  public:
    explicit SimSession(sim::MessageInstrument* instrument);

    bool clear() override;
    qint64 write(const QByteArray& message) override;
    void close() override { instrument_ = nullptr; }

  private:
    std::int32_t read(qsizetype maxBytes, QByteArray& out, std::int32_t endStatus) override;

    sim::MessageInstrument* instrument_;
};

// The message-based instruments of the active simulated bench, under their resource names.
class SimBackend : public transport::VisaBackend {
  public:
    using ResourceSource = std::function<std::vector<sim::BenchResource>()>;

    // Without a source, the resources of sim::activeBench() (none when no bench is active).
    explicit SimBackend(ResourceSource source = {});

    QStringList resources() override;
    bool handles(const QString& name) override;
    std::unique_ptr<transport::VisaSession> open(const QString& name,
                                                 qint64 openTimeoutMs) override;

  private:
    sim::MessageInstrument* find(const QString& name);

    ResourceSource source_;
};

}  // namespace simlink
