// The command line's JSON value is the card library's, which the calibration record uses too.
#pragma once

#include "card/Json.h"

namespace cli {

using card::JsonQuote;
using card::TJson;

}  // namespace cli
