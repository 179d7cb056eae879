#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/local_channel.h"

// What Tracella is to do with the data handed over.
enum Tenvoi : std::uint8_t { eAdd = 0, eLoad = 1, ePlus = 2, eFileLoad = 3 };

// The order text for Tracella: "CLIP|ADD", "CLIP|LOAD", "CLIP|PLUS", or "FILE|LOAD(" + the
// path in the 8-bit code page + ")". Empty for a value outside these four.
QByteArray macroTracella(Tenvoi ordre, const QString& nomFichier);

// The transfer text as it goes on the clipboard: every line followed by CR LF, every byte the
// character the code page gives it.
QString texteClipboard(const QList<QByteArray>& lignes);

// What the user reads when Tracella cannot be reached: where the data are now (the clipboard,
// or the document file) and where the path of the program to start is set.
QString messageTracellaAbsent(Tenvoi ordre, const QString& nomFichier, const QString& programme);

// Where Tracella is installed, as the settings store says: the value "Path" of the key
// "Tracella/Tracella", else of the key "Tracella", else the bare program name "tracella"
// looked up in the search path.
QString cheminTracella();

// The link with Tracella: starts it when it does not run, hands it data through the clipboard
// or a file, and orders it through its conversation channel. It also answers Tracella, which
// opens this program's own channel to bring the program forward.
//
// Channels (named local sockets, the environment variables override the names):
//   Tracella's: service "Tracella", topic "ServeurDDE"  (OSCILAB_PARTNER_CHANNEL)
//   this program's: service = executable name up to its first ".", topic "ServeurDDE"
//   (OSCILAB_SERVER_CHANNEL)
class TFormDDE : public QObject {
    Q_OBJECT
  public:
    static QString canalTracella();
    static QString canalServeur();

    // Reads Tracella's path and opens this program's channel. `setFocusMain` runs when
    // Tracella asks the program to come forward.
    explicit TFormDDE(std::function<void()> setFocusMain = {}, QObject* parent = nullptr);
    ~TFormDDE() override;

    // The link of the run: the one made at start-up, or one made on first use.
    static TFormDDE& instance();

    // Hands the data to Tracella and orders it. `donnees` serves every order but eFileLoad,
    // `nomFichier` eFileLoad only. Failures are shown to the user here. True only when Tracella
    // received the order (an order outside the four sends nothing and counts as done).
    bool Execute(Tenvoi Ordre, const QList<QByteArray>& donnees, const QString& nomFichier);

    // ClientDDE.ServiceApplication: the program started when Tracella does not run.
    QString ServiceApplication;

    bool serveurActif() const { return serveur_.isListening(); }

  private:
    bool ouvreConversation();
    bool envoieOrdre(Tenvoi Ordre, const QString& nomFichier);
    void ServeurDDEOpen();
    void ServeurDDEExecuteMacro(const QByteArray& macro);

    std::function<void()> setFocusMain_;
    platform::LocalMessageServer serveur_;
    platform::LocalMessageClient client_;
};
