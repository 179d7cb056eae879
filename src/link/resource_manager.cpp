/*
 * Keeps an ordered list of VISA backends and resolves resource names against them. findResources
 * merges the names of every backend that match a pattern, without duplicates and in backend order.
 * open hands a name to the first backend that claims it. In a pattern, '*' matches any run of
 * characters and '?' one character, and letters compare case-folded.
 */
#include "link/resource_manager.h"

#include "link/tcpip_backend.h"
#include "link/usbtmc_backend.h"

namespace transport {
namespace {

// Recursive: p and n are the positions reached in the pattern and the name. Example: "USB?*"
// against "usb0::X" matches U, S and B case-folded, '?' takes "0", and the trailing star accepts
// the rest.
bool matchFrom(const QString& pattern, qsizetype p, const QString& name, qsizetype n) {
    while (p < pattern.size()) {
        const QChar c = pattern.at(p);
        if (c == u'*') {
            // A run of stars is one star; then try every split of the rest of the name.
            while (p < pattern.size() && pattern.at(p) == u'*') ++p;
            if (p == pattern.size()) return true;
            // k starts at n and runs up to the name's size, so a star may also match nothing.
            for (qsizetype k = n; k <= name.size(); ++k) {
                if (matchFrom(pattern, p, name, k)) return true;
            }
            return false;
        }
        if (n >= name.size()) return false;
        if (c != u'?' && c.toCaseFolded() != name.at(n).toCaseFolded()) return false;
        ++p;
        ++n;
    }
    // Without a trailing star the whole name must be used up: "USB?" does not match "USB0::X".
    return n == name.size();
}

}  // namespace

bool matchesResourcePattern(const QString& pattern, const QString& name) {
    return matchFrom(pattern, 0, name, 0);
}

ResourceManager::ResourceManager(std::vector<std::unique_ptr<VisaBackend>> backends)
    : backends_(std::move(backends)) {}

std::vector<std::unique_ptr<VisaBackend>> ResourceManager::defaultBackends() {
    std::vector<std::unique_ptr<VisaBackend>> backends;
    backends.push_back(std::make_unique<UsbtmcBackend>());
    backends.push_back(std::make_unique<TcpipBackend>());
    return backends;
}

QStringList ResourceManager::findResources(const QString& pattern) {
    QStringList found;
    for (const auto& backend : backends_) {
        for (const QString& name : backend->resources()) {
            if (matchesResourcePattern(pattern, name) && !found.contains(name)) found << name;
        }
    }
    return found;
}

std::unique_ptr<VisaSession> ResourceManager::open(const QString& name, qint64 openTimeoutMs) {
    for (const auto& backend : backends_) {
        // The first backend that claims the name decides; if its open returns null, no later
        // backend is tried.
        if (backend->handles(name)) return backend->open(name, openTimeoutMs);
    }
    return nullptr;
}

}  // namespace transport
