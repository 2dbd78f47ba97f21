// A TEI file read into a pugixml document, with the checks that make the
// document safe and plain to walk. pugixml never loads a DTD or any other
// file, knows no entities but the five predefined ones and character
// references, and parses without recursion; on top of it a file is refused
// (with its line and column) when it
//  - is larger than kMaxTeiFileBytes;
//  - declares an encoding other than UTF-8, is not valid UTF-8, or holds a
//    character XML does not allow, also through a character reference;
//  - is not well-formed as pugixml reads it (see docs/tei.md for what it
//    lets pass);
//  - declares entities in its DOCTYPE (their references would be left as
//    written, so the file cannot be read as meant; this also refuses
//    entity bombs and references to outside files at once);
//  - has another root than one <TEI> element;
//  - nests elements deeper than kMaxTeiDepth, so that whoever walks the
//    document may recurse.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "tools/builder/source_position.h"

inline constexpr std::size_t kMaxTeiFileBytes = std::size_t{256} << 20;
inline constexpr int kMaxTeiDepth = 256;

// Parses `text` into `document` (replacing what it held). False with
// *problem placed in `text` when the file is refused.
bool ParseTeiXml(std::string_view text, pugi::xml_document& document, TextProblem* problem);

// The name of an element without its namespace prefix: "tei:div" is "div".
// Elements are matched by this name whatever their namespace.
std::string_view LocalName(const pugi::xml_node& node);

// The first child element of `node` with the local name `name` (an empty
// node when there is none).
pugi::xml_node ChildElement(const pugi::xml_node& node, std::string_view name);

// `message` at the place of `node` in `text`, the document parsed from it.
TextProblem ProblemAtNode(std::string_view text, const pugi::xml_node& node, std::string message);
