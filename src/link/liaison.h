#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "link/control_bus.h"
#include "link/resource_manager.h"

// State of the link layer for the whole run, and its start-up and shut-down.

// Messages the main window shows in its status line.
inline const QString kMessageAucunAppareil = QStringLiteral("Aucun appareil Visa trouvé");
inline const QString kMessageEchecOuverture =
    QStringLiteral("Problème à l'ouverture de la liaison avec l'oscilloscope");
inline const QString kMessageSansVisa =
    QStringLiteral("Problème : IO Libraries Suite 17 non installé ?");

// A resource found by chercheAppareils. The codes are for information only.
struct TDataVisaCOM {
    QString Nom;
    qint32 CodeConstructeur = 0;  // USB vendor identifier (second field of the name)
    qint32 CodeAppareil = 0;      // USB product identifier (third field)
};

// The last message of the link layer; cleared by every opening.
extern QString messageVisa;
// The USB resources found by the last chercheAppareils, in the order they were listed.
extern std::vector<TDataVisaCOM> listeVisa;
// The resource manager; null before startLink, after stopLink, or when it could not be made.
extern std::unique_ptr<transport::ResourceManager> gestionnaireVisa;

// Start-up: offers the DSO3000 transport when libusb 0.1 loads (OSCILAB_LIBUSB0 names another
// library file), empties listeVisa and creates the resource manager: the registered backend
// first (see registerBackend), then the USB and socket ones.
void startLink();
// Shut-down: unloads libusb 0.1, empties listeVisa, releases the manager, clears messageVisa.
void stopLink();

// The DSO3000 transport: the registered one (see registerControlBus), otherwise the loaded
// libusb 0.1; null when the transport is not offered.
transport::ControlBus* controlBus();
// Replaces the loaded DSO3000 transport (startLink and tests); null removes it.
void setControlBus(std::unique_ptr<transport::ControlBus> bus);

// Transports a program hands to the link from above: the simulated bench's (the start-up does it
// for the simulation option) or a test's fakes. The link knows them only by their interfaces.
// A registration stays until it is replaced or removed; it survives stopLink.
using BackendFactory = std::function<std::unique_ptr<transport::VisaBackend>()>;
// Every resource manager that startLink makes from now on gets a backend from this factory and
// tries it before the USB and socket backends. An empty factory removes the registration.
void registerBackend(BackendFactory factory);
// A DSO3000 transport used in place of the loaded libusb 0.1 while registered; null removes it.
// The caller keeps it alive for as long as it is registered.
void registerControlBus(transport::ControlBus* bus);

// Rebuilds listeVisa from the resources matching "USB?*".
void chercheAppareils();

// Fills entree from a resource name; false when a code field is not a number (the entry is
// then not to be kept).
bool decodeNomVisa(const QString& nom, TDataVisaCOM& entree);
