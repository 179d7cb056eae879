#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "link/visa_session.h"

namespace transport {

// One way of reaching instruments by resource name (simulated bench, USBTMC, raw socket).
class VisaBackend {
  public:
    virtual ~VisaBackend() = default;

    // Every resource this backend can list now (a raw socket backend lists none).
    virtual QStringList resources() = 0;

    // True when a resource name is of this backend's kind.
    virtual bool handles(const QString& name) = 0;

    // Opens a session, waiting at most openTimeoutMs (program time); null when refused.
    virtual std::unique_ptr<VisaSession> open(const QString& name, qint64 openTimeoutMs) = 0;
};

}  // namespace transport
