// The text part a search and a result page work on: the whole text, the main
// text or the annotations. The one type for all three uses: the search
// form's radios, result pages and the command line number the parts 0, 1, 2
// (their scope number); the data set's index files are numbered 0, 2, 1
// (file set 1 holds the annotations, 2 the main text). This is the one place
// that maps between the two.
#pragma once

#include <optional>
#include <string_view>

enum class TextPart : int {
    kFullText = 0,     // "全文"
    kMainText = 1,     // "正文"
    kAnnotations = 2,  // "注釈"
};

// The file-set number of CIndex::Open for `part` (0 full, 2 main, 1
// annotations).
constexpr int FileSetOf(TextPart part) {
    switch (part) {
    case TextPart::kMainText: return 2;
    case TextPart::kAnnotations: return 1;
    case TextPart::kFullText: break;
    }
    return 0;
}

// The scope number of CIndex::GetHitPage and of the panel's m_nTextPart.
constexpr int ScopeOf(TextPart part) { return static_cast<int>(part); }

// The text part of a scope number; nothing for any other number.
constexpr std::optional<TextPart> TextPartOfScope(int scope) {
    if (scope < 0 || scope > 2) return std::nullopt;
    return static_cast<TextPart>(scope);
}

// Whether text of a main-text run (or, with `annotation`, of an annotation)
// belongs to `part`.
constexpr bool InTextPart(TextPart part, bool annotation) {
    switch (part) {
    case TextPart::kFullText: return true;
    case TextPart::kMainText: return !annotation;
    case TextPart::kAnnotations: return annotation;
    }
    return false;
}

// The same for a scope number; any number outside 0..2 holds nothing.
constexpr bool InScope(int scope, bool annotation) {
    const std::optional<TextPart> part = TextPartOfScope(scope);
    return part && InTextPart(*part, annotation);
}
