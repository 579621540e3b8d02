#pragma once

#include <string_view>

#include "engine/reports/infection_table.h"

namespace sortilex {

// The family a ClamAV signature name belongs to: the name without the
// third-party mark ".UNOFFICIAL" and without the signature's id and revision
// ("-123456-0", or a lone "-1" of older names), so that
// "Win.Trojan.Agent-123456-0.UNOFFICIAL" is "Win.Trojan.Agent". Only number
// groups of signature size at the end count; anything else stays.
std::string_view ClamAVFamilyName(std::string_view name);

// Gives every record its family's name in place of its signature's.
void UseClamAVFamilyNames(TInfectionTable& table);

}  // namespace sortilex
