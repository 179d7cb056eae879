#pragma once

// Everything of the number and text utilities in one include.
#include "quantities/folders.h"
#include "quantities/ladder.h"
#include "quantities/messages.h"
#include "quantities/number_format.h"
#include "quantities/number_parse.h"
#include "quantities/partner_text.h"
#include "quantities/prefixes.h"
