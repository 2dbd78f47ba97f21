// The CJK compatibility ideographs (U+F900..U+FAFF, U+2F800..U+2FA1F) and
// the unified ideographs they stand for: each is, by its canonical
// decomposition in Unicode's character data, another code for one unified
// ideograph (U+F9D1 for 六 U+516D), kept for round trips with older
// character sets. A keyword is read with them folded (SearchRequest).
//
// The table is compatibility_ideographs.inc, written by
// make_compatibility_ideographs.py beside it.
#pragma once

#include <cstdint>
#include <vector>

// The unified ideograph that `codePoint` decomposes to when it is a
// compatibility ideograph with a canonical decomposition; any other code
// point (the twelve unified ideographs of U+FA0E..U+FA29 among them, and
// the unassigned ones of the two blocks) as it is.
std::uint32_t UnifiedIdeographOf(std::uint32_t codePoint);

// Appends `codePoint`, the unified ideograph it stands for, and every
// compatibility ideograph that stands for that one: all the codes of one
// character, each once, `codePoint` first.
void AppendCodesOfIdeograph(std::uint32_t codePoint, std::vector<std::uint32_t>& out);
