/*
 * Keeps the data set folders opened last and converts them to and from UTF-8 profile values and
 * menu labels. Remember and Forget compare folders by their DataFolderKey. FromValues takes a
 * value only when it is absolute, already equal to its own DataFolderKey and passes KeepableText,
 * the same filter Remember applies before storing.
 */
#include "reader/recent_data_sets.h"

#include <algorithm>

#include "reader/data_folder.h"
#include "platform/unicode.h"
#include "platform/utf8.h"

namespace {

// The path's UTF-8 bytes (on POSIX its bytes as they are), and back.
std::string Utf8Of(const std::filesystem::path& folder) {
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path PathOfUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The path as UTF-8 when it can be kept: valid UTF-8 without control
// characters. Empty otherwise.
std::string KeepableText(const std::filesystem::path& folder) {
    const std::string text = Utf8Of(folder);
    std::string_view rest = text;
    while (!rest.empty()) {
        std::uint32_t codePoint = 0;
        const std::size_t length = unicode::DecodeUtf8(rest, &codePoint);
        // A zero length (a sequence DecodeUtf8 cannot read), a C0 control or DEL rejects the whole
        // path, not just that character.
        if (length == 0 || codePoint < 0x20 || codePoint == 0x7F) return {};
        rest.remove_prefix(length);
    }
    return text;
}

}  // namespace

void CRecentDataSets::Remember(const std::filesystem::path& folder) {
    const std::filesystem::path key = DataFolderKey(folder);
    if (key.empty() || KeepableText(key).empty()) return;
    // Removing the folder before inserting it means a folder opened again moves to the front
    // instead of appearing twice.
    std::erase(m_entries, key);
    m_entries.insert(m_entries.begin(), key);
    // With five folders kept, a sixth new folder pushes the oldest one off the end.
    if (m_entries.size() > kMaxEntries) m_entries.resize(kMaxEntries);
}

bool CRecentDataSets::Forget(const std::filesystem::path& folder) {
    // Removes by the same key Remember stored, so "set/" forgets an entry remembered as "set".
    return std::erase(m_entries, DataFolderKey(folder)) > 0;
}

std::vector<std::string> CRecentDataSets::Values() const {
    std::vector<std::string> values;
    for (const std::filesystem::path& entry : m_entries) values.push_back(Utf8Of(entry));
    return values;
}

CRecentDataSets CRecentDataSets::FromValues(const std::vector<std::string>& values) {
    CRecentDataSets list;
    for (const std::string& value : values) {
        const std::filesystem::path folder = PathOfUtf8(value);
        // Only what Remember wrote: an absolute path in its kept form.
        if (!folder.is_absolute() || DataFolderKey(folder) != folder || KeepableText(folder).empty()) continue;
        // Once five entries are kept, the remaining values are not read at all.
        if (list.m_entries.size() >= kMaxEntries) break;
        // A repeated folder keeps its first, newest position; later copies are dropped.
        if (std::find(list.m_entries.begin(), list.m_entries.end(), folder) == list.m_entries.end())
            list.m_entries.push_back(folder);
    }
    return list;
}

std::u16string RecentMenuLabel(std::size_t index, const std::filesystem::path& folder) {
    std::u16string label;
    // Indexes 0 to 8 get the mnemonics "&1" to "&9"; index 9 shows a plain "10".
    if (index < 9) label = u"&" + platform::DecimalText(static_cast<long long>(index + 1));
    else label = platform::DecimalText(static_cast<long long>(index + 1));
    label += u' ';
    for (char16_t c : platform::Utf8ToU16(Utf8Of(folder))) {
        label += c;
        // A path "a&b" becomes "a&&b", so the menu shows a literal ampersand instead of a
        // mnemonic.
        if (c == u'&') label += u'&';
    }
    return label;
}
