/*
 * Formats one contents record as a line of the listing, appending the bytes straight to a buffer;
 * the string form wraps the appending one.
 */
#include "reader/contents_listing.h"

#include <charconv>
#include <string_view>

#include "search/code_converter.h"

void AppendContentsListingLine(const ContentsRecord& record, std::vector<std::uint8_t>& out) {
    // Written for every record at every start: straight into `out`, with no
    // string of its own per field.
    auto put = [&out](std::string_view text) { out.insert(out.end(), text.begin(), text.end()); };
    auto number = [&out](long long n) {
        // 24 chars hold any long long in decimal, sign included, so to_chars cannot run out of
        // room.
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, n);
        out.insert(out.end(), digits, end.ptr);
    };
    // Only levels 2 and 3 are indented; every other level starts at the margin.
    if (record.level == 2) put("\t");
    if (record.level == 3) put("\t\t");
    put("name=");
    // Lenient, so an unpaired surrogate in a name is written as its own three bytes rather than
    // stopping the line.
    CCodeConverter::Utf16ToUtf8(record.name, out, CCodeConverter::kLenient);
    put("\tdocID=");
    number(record.docID);
    put("\tdocNo=");
    number(record.docNo);
    put("\tcurFileName=");
    number(record.curFileName);
    put("\n");
}

std::string ContentsListingLine(const ContentsRecord& record) {
    std::vector<std::uint8_t> line;
    AppendContentsListingLine(record, line);
    return std::string(line.begin(), line.end());
}
