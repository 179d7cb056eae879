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

    // The built-in backends: USBTMC instruments, then raw SCPI sockets. A program puts the
    // backends it hands in from above (the simulated bench's) in front of them.
    static std::vector<std::unique_ptr<VisaBackend>> defaultBackends();

    QStringList findResources(const QString& pattern);

    // Null when no backend handles the name or the backend refused it.
    std::unique_ptr<VisaSession> open(const QString& name, qint64 openTimeoutMs);

  private:
    std::vector<std::unique_ptr<VisaBackend>> backends_;
};

}  // namespace transport
