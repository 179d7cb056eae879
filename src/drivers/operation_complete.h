#pragma once

#include <functional>

#include "link/tlibusb.h"

// How an operation-complete wait ended.
enum class FinAttenteOPC {
    complete,  // the instrument answered "1"
    muet,      // the query could not be sent: an instrument that takes no command never completes
    arretee,   // the stop test said so
    abandon,   // the polls allowed went by without a "1"
};

// Polls "*OPC?" until the instrument answers "1". A poll pauses 100 ms, sends the query, pauses
// 100 ms, reads one answer and lets pending events run: the interface goes on answering, and a
// handler may ask to stop meanwhile. arret (when given) is tested after each poll; maxPolls is
// the most polls made (0: no bound).
FinAttenteOPC attendOperationComplete(TLIBUSB& session, int maxPolls,
                                      const std::function<bool()>& arret = {});
