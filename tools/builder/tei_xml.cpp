#include "tools/builder/tei_xml.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/unicode.h"
#include "tools/builder/posting_writer.h"

namespace {

// Char of the XML 1.0 grammar: tab, line feed, carriage return, and
// U+0020 up, without surrogates (which UTF-8 cannot hold), U+FFFE, U+FFFF.
bool IsXmlCharacter(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

// The offset of the first byte of `text` that is not valid UTF-8 or starts
// a character XML does not allow, with what is wrong; npos when none.
std::size_t FirstBadCharacter(std::string_view text, std::string* what) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x80) {
            ++i;
            continue;
        }
        std::uint32_t c = 0;
        const std::size_t length = unicode::DecodeUtf8(text.substr(i), &c);
        if (length == 0) {
            *what = "not valid UTF-8";
            return i;
        }
        if (!IsXmlCharacter(c)) {
            *what = "the character " + CodePointName(c) + " is not allowed in XML";
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// "UTF-8" in any letter case, or the common "UTF8".
bool IsUtf8Name(std::string_view encoding) {
    std::string lower(encoding);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "utf-8" || lower == "utf8";
}

std::string ParseMessage(pugi::xml_parse_status status) {
    switch (status) {
        case pugi::status_out_of_memory: return "out of memory";
        case pugi::status_unrecognized_tag: return "malformed XML: no tag can start here";
        case pugi::status_bad_pi: return "malformed XML: bad XML declaration or processing instruction";
        case pugi::status_bad_comment: return "malformed XML: bad comment";
        case pugi::status_bad_cdata: return "malformed XML: bad CDATA section";
        case pugi::status_bad_doctype: return "malformed XML: bad DOCTYPE";
        case pugi::status_bad_pcdata: return "malformed XML: bad text";
        case pugi::status_bad_start_element: return "malformed XML: bad start tag";
        case pugi::status_bad_attribute: return "malformed XML: bad attribute";
        case pugi::status_bad_end_element: return "malformed XML: bad end tag";
        case pugi::status_end_element_mismatch: return "malformed XML: the end tag does not match the open element";
        case pugi::status_no_document_element: return "no root element";
        default: return "malformed XML";
    }
}

// What pugixml found wrong, placed where it stopped: at the end of the
// text when it ran out of it, at the "</" of an end tag that does not
// match (pugixml gives the name's first byte).
TextProblem ParseProblem(std::string_view text, const pugi::xml_parse_result& result) {
    auto offset = static_cast<std::size_t>(result.offset);
    if (result.status == pugi::status_end_element_mismatch && offset + 1 >= text.size())
        return ProblemAt(text, text.size(), "malformed XML: the file ends before every element is closed");
    if (result.status == pugi::status_end_element_mismatch && offset >= 2 && text.substr(offset - 2, 2) == "</")
        offset -= 2;
    return ProblemAt(text, offset, ParseMessage(result.status));
}

// The text was checked before it was parsed: what is unfit in a value now
// came from a character reference (pugixml writes &#xD800; as the bytes
// of U+D800, and &#0; ends the value, which is not seen).
constexpr const char* kBadReference = "a character reference names a character XML does not allow";

// The problems found on the parsed document: a DOCTYPE with entities,
// what lies beside the root, values that character references made unfit,
// too deep a nesting.
bool CheckDocument(std::string_view text, const pugi::xml_document& document, TextProblem* problem) {
    pugi::xml_node root;
    for (pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_doctype) {
            if (std::string_view(node.value()).find("<!ENTITY") != std::string_view::npos) {
                *problem = ProblemAtNode(text, node, "the DOCTYPE declares entities, which are not read");
                return false;
            }
        } else if (node.type() == pugi::node_element) {
            if (root) {
                *problem = ProblemAtNode(text, node, "a second root element <" + std::string(node.name()) + ">");
                return false;
            }
            root = node;
        }
    }
    if (!root) {
        *problem = ProblemAt(text, text.size(), "no root element");
        return false;
    }
    if (LocalName(root) != "TEI") {
        *problem = ProblemAtNode(text, root,
                                 "the root element is <" + std::string(root.name()) + ">, not <TEI>");
        return false;
    }

    // Depth first without recursion: the document may be nested deeply.
    std::vector<std::pair<pugi::xml_node, int>> stack = {{root, 1}};
    std::string what;
    auto fit = [&](std::string_view value) {
        return FirstBadCharacter(value, &what) == std::string_view::npos;
    };
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            if (!fit(node.value())) {
                *problem = ProblemAtNode(text, node, kBadReference);
                return false;
            }
            continue;
        }
        if (depth > kMaxTeiDepth) {
            *problem = ProblemAtNode(text, node,
                                     "elements nested deeper than " + std::to_string(kMaxTeiDepth));
            return false;
        }
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (!fit(attribute.value())) {
                *problem = ProblemAtNode(text, node, kBadReference);
                return false;
            }
        }
        for (pugi::xml_node child : node.children()) stack.emplace_back(child, depth + 1);
    }
    return true;
}

}  // namespace

std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node ChildElement(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && LocalName(child) == name) return child;
    return {};
}

TextProblem ProblemAtNode(std::string_view text, const pugi::xml_node& node, std::string message) {
    const std::ptrdiff_t offset = node.offset_debug();
    // pugixml gives where the name (of an element, of the declaration) or
    // the value (of a DOCTYPE) starts; the place is where the tag does.
    std::size_t at = std::min(offset < 0 ? 0 : static_cast<std::size_t>(offset), text.size());
    const std::string_view before = text.substr(0, at);
    std::size_t tag = std::string_view::npos;
    if (node.type() == pugi::node_element) tag = before.rfind('<');
    else if (node.type() == pugi::node_declaration) tag = before.rfind("<?");
    else if (node.type() == pugi::node_doctype) tag = before.rfind("<!DOCTYPE");
    if (tag != std::string_view::npos) at = tag;
    return ProblemAt(text, at, std::move(message));
}

bool ParseTeiXml(std::string_view text, pugi::xml_document& document, TextProblem* problem) {
    document.reset();
    if (text.size() > kMaxTeiFileBytes) {
        problem->message = "larger than " + std::to_string(kMaxTeiFileBytes >> 20) + " MB";
        return false;
    }
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(),
                             pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype, pugi::encoding_utf8);
    // A declared encoding explains bytes that are not UTF-8 better than the
    // bytes themselves: it is looked at first, when pugixml got that far.
    if (const pugi::xml_node first = document.first_child(); first.type() == pugi::node_declaration) {
        const std::string_view encoding = first.attribute("encoding").value();
        if (!encoding.empty() && !IsUtf8Name(encoding)) {
            *problem = ProblemAtNode(text, first,
                                     "the file declares the encoding " + std::string(encoding) +
                                         "; only UTF-8 is read");
            return false;
        }
    }
    // (A byte order mark is U+FEFF, which XML allows.)
    std::string what;
    if (const std::size_t bad = FirstBadCharacter(text, &what); bad != std::string_view::npos) {
        *problem = ProblemAt(text, bad, what);
        return false;
    }
    if (!result) {
        *problem = ParseProblem(text, result);
        return false;
    }
    return CheckDocument(text, document, problem);
}
