#include "simlink/sim_backend.h"

#include "link/visa_status.h"
#include "platform/clock.h"

namespace simlink {

using transport::kStatusConnectionLost;
using transport::kStatusInvalidObject;
using transport::kStatusMaxCount;
using transport::kStatusTimeout;

namespace {
// How often a waiting read looks for the answer, in program milliseconds.
constexpr qint64 kPollMs = 10;
}  // namespace

SimSession::SimSession(sim::MessageInstrument* instrument) : instrument_(instrument) {}

bool SimSession::clear() {
    if (instrument_ == nullptr || !instrument_->connected()) return false;
    instrument_->deviceClear();
    return true;
}

qint64 SimSession::write(const QByteArray& message) {
    if (instrument_ == nullptr || !instrument_->connected()) return -1;
    instrument_->receive(message);
    return message.size();
}

std::int32_t SimSession::read(qsizetype maxBytes, QByteArray& out, std::int32_t endStatus) {
    out.clear();
    if (instrument_ == nullptr) return kStatusInvalidObject;
    if (!instrument_->connected()) return kStatusConnectionLost;
    if (maxBytes <= 0) return kStatusMaxCount;
    // The real read waits up to its time-out for the answer: a slow simulated instrument may
    // have it ready a little later.
    const platform::Deadline deadline(timeoutMs_);
    while (instrument_->pendingOutput() <= 0) {
        if (deadline.expired()) return kStatusTimeout;
        platform::pauseBlocking(qMin<qint64>(kPollMs, qMax<qint64>(1, deadline.remainingMs())));
        if (!instrument_->connected()) return kStatusConnectionLost;
    }
    out = instrument_->takeOutput(maxBytes);
    if (out.isEmpty()) {
        // An answer waits but did not come out for this read (a late answer): the read ends
        // on its time-out, as on the real link.
        platform::pauseBlocking(deadline.remainingMs());
        return instrument_->connected() ? kStatusTimeout : kStatusConnectionLost;
    }
    if (out.size() > maxBytes) out.truncate(maxBytes);
    return instrument_->pendingOutput() > 0 ? kStatusMaxCount : endStatus;
}

SimBackend::SimBackend(ResourceSource source) : source_(std::move(source)) {
    if (!source_) {
        source_ = [] {
            sim::Bench* bench = sim::activeBench();
            return bench != nullptr ? bench->resources() : std::vector<sim::BenchResource>{};
        };
    }
}

QStringList SimBackend::resources() {
    QStringList names;
    for (const sim::BenchResource& r : source_()) {
        if (r.message != nullptr) names << QString::fromLatin1(r.resourceName);
    }
    return names;
}

bool SimBackend::handles(const QString& name) {
    return find(name) != nullptr;
}

std::unique_ptr<transport::VisaSession> SimBackend::open(const QString& name,
                                                         qint64 /*openTimeoutMs*/) {
    sim::MessageInstrument* instrument = find(name);
    if (instrument == nullptr || !instrument->connected()) return nullptr;
    return std::make_unique<SimSession>(instrument);
}

sim::MessageInstrument* SimBackend::find(const QString& name) {
    for (const sim::BenchResource& r : source_()) {
        if (r.message != nullptr && QString::fromLatin1(r.resourceName) == name) return r.message;
    }
    return nullptr;
}

}  // namespace simlink
