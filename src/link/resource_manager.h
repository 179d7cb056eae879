#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "link/visa_backend.h"
#include "link/visa_session.h"

namespace transport {

// VISA find patterns: '?' matches one character, '*' any run; case is ignored, as VISA does.
bool matchesResourcePattern(const QString& pattern, const QString& name);

// The resource manager: finds resources across its backends and opens a name with the first
// backend that handles it.
class ResourceManager {
  public:
    explicit ResourceManager(std::vector<std::unique_ptr<VisaBackend>> backends);

    // The simulated bench, USBTMC instruments, raw SCPI sockets - in that order.
    static std::unique_ptr<ResourceManager> withDefaultBackends();

    QStringList findResources(const QString& pattern);

    // Null when no backend handles the name or the backend refused it.
    std::unique_ptr<VisaSession> open(const QString& name, qint64 openTimeoutMs);

  private:
    std::vector<std::unique_ptr<VisaBackend>> backends_;
};

}  // namespace transport
