/*
 * Holds the link layer's run-wide state: the last message, the found resource list, the resource
 * manager and the DSO3000 control bus. Function-local statics keep the loaded bus, a registered
 * bus and a registered backend factory, and controlBus prefers the registered bus. startLink loads
 * libusb 0.1 and builds the manager, the registered backend first. chercheAppareils lists USB
 * resources through the manager and decodes each name's vendor and product codes.
 */
#include "link/liaison.h"

#include <limits>

#include "link/libusb0_bus.h"

QString messageVisa;
std::vector<TDataVisaCOM> listeVisa;
std::unique_ptr<transport::ResourceManager> gestionnaireVisa;

namespace {

std::unique_ptr<transport::ControlBus>& loadedControlBus() {
    static std::unique_ptr<transport::ControlBus> bus;
    return bus;
}

BackendFactory& registeredBackend() {
    static BackendFactory factory;
    return factory;
}

transport::ControlBus*& registeredControlBus() {
    static transport::ControlBus* bus = nullptr;
    return bus;
}

// A code field of a resource name: hexadecimal after "0x" (or "$"), decimal otherwise.
bool convertCode(const QString& text, qint32& value) {
    QString digits = text;
    int base = 10;
    if (digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        base = 16;
    } else if (digits.startsWith(u'$')) {
        digits = digits.mid(1);
        base = 16;
    }
    // toLongLong accepts a leading sign, so "+" is refused here, and so is "-" after a hexadecimal
    // prefix; a decimal field may still be negative.
    if (digits.isEmpty() || digits.startsWith(u'+') || (digits.startsWith(u'-') && base == 16))
        return false;
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok, base);
    // Values outside the 32-bit range are refused rather than truncated.
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return false;
    value = static_cast<qint32>(v);
    return true;
}

}  // namespace

void startLink() {
    QString error;
    setControlBus(transport::LibUsb0Bus::load(transport::LibUsb0Bus::libraryPath(), &error));
    // A library that loads but lacks a function is refused; the main window shows why.
    messageVisa = error;
    listeVisa.clear();
    std::vector<std::unique_ptr<transport::VisaBackend>> backends;
    // An empty std::function tests false and is not called; a factory that returns null adds
    // nothing.
    if (registeredBackend()) {
        if (auto backend = registeredBackend()()) backends.push_back(std::move(backend));
    }
    for (auto& backend : transport::ResourceManager::defaultBackends())
        backends.push_back(std::move(backend));
    gestionnaireVisa = std::make_unique<transport::ResourceManager>(std::move(backends));
}

void stopLink() {
    setControlBus(nullptr);
    listeVisa.clear();
    gestionnaireVisa.reset();
    messageVisa.clear();
}

transport::ControlBus* controlBus() {
    if (registeredControlBus() != nullptr) return registeredControlBus();
    return loadedControlBus().get();
}

void setControlBus(std::unique_ptr<transport::ControlBus> bus) {
    loadedControlBus() = std::move(bus);
}

void registerBackend(BackendFactory factory) {
    registeredBackend() = std::move(factory);
}

void registerControlBus(transport::ControlBus* bus) {
    registeredControlBus() = bus;
}

bool decodeNomVisa(const QString& nom, TDataVisaCOM& entree) {
    // The entry is reset first, so a name with fewer than two "::" separators keeps both codes at
    // 0.
    entree = TDataVisaCOM{nom, 0, 0};
    const qsizetype p1 = nom.indexOf(u"::");
    if (p1 < 0) return true;
    const qsizetype p2 = nom.indexOf(u"::", p1 + 2);
    if (p2 < 0) return true;
    // Example: "USB0::0x1A::42::S::INSTR" gives vendor 26 and product 42. "A::1::2" gives vendor 1
    // but product 0, because the product field is read only when a third separator follows it.
    if (!convertCode(nom.mid(p1 + 2, p2 - p1 - 2), entree.CodeConstructeur)) return false;
    const qsizetype p3 = nom.indexOf(u"::", p2 + 2);
    if (p3 < 0) return true;
    return convertCode(nom.mid(p2 + 2, p3 - p2 - 2), entree.CodeAppareil);
}

void chercheAppareils() {
    listeVisa.clear();
    if (gestionnaireVisa == nullptr) return;
    for (const QString& nom : gestionnaireVisa->findResources(QStringLiteral("USB?*"))) {
        TDataVisaCOM entree;
        // A name whose codes do not read ends the listing; what came before it stays.
        if (!decodeNomVisa(nom, entree)) return;
        listeVisa.push_back(entree);
    }
}
