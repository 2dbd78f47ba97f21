#include "reader/contents_listing.h"

#include <vector>

#include "search/code_converter.h"

std::string ContentsListingLine(const ContentsRecord& record) {
    std::string line;
    if (record.level == 2) line = "\t";
    if (record.level == 3) line = "\t\t";
    std::vector<std::uint8_t> name;
    CCodeConverter::Utf16ToUtf8(record.name, name, CCodeConverter::kLenient);
    line += "name=";
    line.append(name.begin(), name.end());
    line += "\tdocID=" + std::to_string(record.docID);
    line += "\tdocNo=" + std::to_string(record.docNo);
    line += "\tcurFileName=" + std::to_string(record.curFileName) + "\n";
    return line;
}
