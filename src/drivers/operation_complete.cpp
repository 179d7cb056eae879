/*
 * Implements the operation-complete poll: each round waits, queries, reads and processes events
 * before checking the stop test and the poll bound.
 */
#include "drivers/operation_complete.h"

#include "platform/clock.h"

FinAttenteOPC attendOperationComplete(TLIBUSB& session, int maxPolls,
                                      const std::function<bool()>& arret) {
    QByteArray answer;
    for (int polls = 1;; ++polls) {
        platform::pauseResponsive(100);
        // A failed send ends the wait before any read.
        if (!session.writeString("*OPC?")) return FinAttenteOPC::muet;
        platform::pauseResponsive(100);
        session.readString(answer);
        platform::processEvents();
        if (arret && arret()) return FinAttenteOPC::arretee;
        if (answer == "1") return FinAttenteOPC::complete;
        // With maxPolls 0 only an answer, a stop or a failed send ends the loop.
        if (maxPolls > 0 && polls >= maxPolls) return FinAttenteOPC::abandon;
    }
}
