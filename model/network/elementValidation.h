#pragma once

#include "model/network/modelTypes.h"

#include <string_view>

// Helpers of the checks that the scenario validation and the rules sets share. The texts are catalogue
// keys with one "%s" for the item's NAME.
namespace model {

class TMessageDialog;
class TNet;
class TReservoir;

void AddItemMessage(TMessageDialog& messages, std::string_view text, const TNet& item, TMessageKind kind);
// Adds the text as an error unless the check passed; answers whether it passed.
bool ErrorUnless(bool passed, TMessageDialog& messages, std::string_view text, const TNet& item);

// The spill, initial and intake levels hold values.
bool ValidateReservoirLevelsPresent(const TReservoir& reservoir, TMessageDialog& messages);
// The levels lie in their order and the level-surface-volume curve has at least three rows.
bool ValidateReservoirLevelOrderAndCurve(const TReservoir& reservoir, TMessageDialog& messages);

} // namespace model
