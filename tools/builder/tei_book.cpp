#include "tools/builder/tei_book.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "tools/builder/chinese_poetry.h"
#include "tools/builder/tei_xml.h"

namespace {

// Elements whose content is a paragraph of its own (a <head> is a heading).
constexpr std::string_view kBlockElements[] = {"p",      "ab",      "lg",     "item",   "byline",
                                               "trailer", "opener", "closer", "dateline", "salute",
                                               "signed", "epigraph", "argument"};
// Values of type that make an element an annotation, as <note> is.
constexpr std::string_view kAnnotationTypes[] = {"commentary", "comment", "annotation", "gloss", "inline", "note"};

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

template <std::size_t N>
bool IsOneOf(std::string_view value, const std::string_view (&set)[N]) {
    return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

// Elements left out with everything in them: the header (read for the
// title only) and the printed page's running heads and numbers.
bool IsLeftOut(std::string_view name) { return name == "teiHeader" || name == "fw"; }

bool IsAnnotation(const pugi::xml_node& element) {
    return LocalName(element) == "note" || std::string_view(element.attribute("place").value()) == "inline" ||
           IsOneOf(element.attribute("type").value(), kAnnotationTypes);
}

// The one child read in place of all of `node`'s, where the children are
// alternatives: of a <choice> the corrected, regularised or expanded form,
// else its first; of an <app> the lemma, else the first reading. Empty for
// other elements, whose children are all read.
pugi::xml_node ChosenChild(const pugi::xml_node& node) {
    const std::string_view name = LocalName(node);
    if (name == "choice") {
        for (const char* preferred : {"corr", "reg", "expan"})
            if (pugi::xml_node child = ChildElement(node, preferred)) return child;
        return node.find_child([](const pugi::xml_node& child) { return child.type() == pugi::node_element; });
    }
    if (name == "app") {
        if (pugi::xml_node lemma = ChildElement(node, "lem")) return lemma;
        return ChildElement(node, "rdg");
    }
    return {};
}

template <typename OnChild>
void ForEachReadChild(const pugi::xml_node& node, OnChild&& onChild) {
    if (pugi::xml_node chosen = ChosenChild(node)) {
        onChild(chosen);
        return;
    }
    for (pugi::xml_node child : node.children()) onChild(child);
}

bool IsText(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Calls onWord(word, spaceBefore) for each stretch of `raw` between XML
// white space. `space` says whether white space came last, and carries it
// from one call to the next.
template <typename OnWord>
void ForEachWord(std::string_view raw, bool& space, OnWord&& onWord) {
    std::size_t i = 0;
    while (i < raw.size()) {
        if (IsXmlSpace(raw[i])) {
            space = true;
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < raw.size() && !IsXmlSpace(raw[j])) ++j;
        onWord(raw.substr(i, j - i), space);
        space = false;
        i = j;
    }
}

// White space in the files is layout, which Chinese text does not divide
// words by: it is kept, as one space, only between two ASCII characters
// (between two Latin words).
bool KeepsSpace(bool spaceBefore, bool lastIsAscii, std::string_view word) {
    return spaceBefore && lastIsAscii && IsAscii(word.front());
}

void AppendPlainText(const pugi::xml_node& node, std::string& out, bool& space) {
    ForEachReadChild(node, [&](const pugi::xml_node& child) {
        if (IsText(child)) {
            ForEachWord(child.value(), space, [&](std::string_view word, bool spaceBefore) {
                if (KeepsSpace(spaceBefore, !out.empty() && IsAscii(out.back()), word)) out += ' ';
                out += word;
            });
        } else if (child.type() == pugi::node_element && !IsLeftOut(LocalName(child)) && !IsAnnotation(child)) {
            AppendPlainText(child, out, space);
        }
    });
}

// The text of a heading or title as a name: annotations left out, white
// space as in the pages.
std::string PlainText(const pugi::xml_node& node) {
    std::string out;
    bool space = false;
    AppendPlainText(node, out, space);
    return out;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The title the header gives: the first <title type="main"> of
// teiHeader/fileDesc/titleStmt, else its first <title>.
std::string HeaderTitle(const pugi::xml_node& root) {
    const pugi::xml_node statement =
        ChildElement(ChildElement(ChildElement(root, "teiHeader"), "fileDesc"), "titleStmt");
    pugi::xml_node chosen;
    for (pugi::xml_node child : statement.children()) {
        if (child.type() != pugi::node_element || LocalName(child) != "title") continue;
        if (std::string_view(child.attribute("type").value()) == "main") return PlainText(child);
        if (!chosen) chosen = child;
    }
    return chosen ? PlainText(chosen) : std::string();
}

// A refusal met while walking, at the element it concerns.
struct Refusal {
    pugi::xml_node node;
    std::string message;
};

// Walks the text of a TEI document once, in document order, and builds
// its volumes and pages. A page is open from its page break (or from the
// first text when none came before) to the next; a block (paragraph or
// heading) is open from its first text to the end of its element, or to a
// page break, after which it goes on as a new block of the same kind.
class BookWalker {
public:
    // Reads the <text> elements of `root`. Throws Refusal.
    void Walk(const pugi::xml_node& root) {
        for (pugi::xml_node child : root.children())
            if (child.type() == pugi::node_element && LocalName(child) == "text") Content(child);
        if (m_pageOpen && !m_pageHasText) m_pageOpen = false;  // a last break with nothing after it
        ClosePage();
        DropBlankEnd();
    }

    // The first heading of the text, as a name (empty if none).
    const std::string& FirstHead() const { return m_firstHead; }

    // The volumes named and their pages titled, for a book called `title`.
    std::vector<TeiVolume> Volumes(const std::string& title) {
        std::vector<TeiVolume> volumes;
        if (m_volumes.empty()) m_volumes.emplace_back().front = true;  // a book without text
        int divisions = 0;  // volume divisions so far
        for (Volume& volume : m_volumes) {
            TeiVolume& out = volumes.emplace_back();
            if (!volume.front) ++divisions;
            out.name = volume.name;
            if (volume.front) out.name = m_sawVolumeDivision ? volume.firstHead : title;
            if (out.name.empty())
                out.name = volume.front ? kTeiFrontVolumeName : "卷" + ChineseNumeral(std::min(divisions, 9999));
            for (std::size_t p = 0; p < volume.pages.size(); ++p) {
                SourcePage& page = volume.pages[p];
                const std::optional<std::string>& label = volume.labels[p];
                page.title = out.name + " " + (label ? *label : std::to_string(p + 1));
                page.margin = title + "\n" + out.name + (label ? "\n" + *label : std::string());
            }
            out.pages = std::move(volume.pages);
        }
        return volumes;
    }

private:
    struct Volume {
        std::string name;
        bool front = false;  // made of what precedes the first volume division
        std::string firstHead;
        std::vector<SourcePage> pages;
        std::vector<std::optional<std::string>> labels;  // each page's n
    };

    void Node(const pugi::xml_node& node) {
        if (IsText(node)) Text(node, node.value());
        else if (node.type() == pugi::node_element) Element(node);
    }

    void Content(const pugi::xml_node& node) {
        ForEachReadChild(node, [this](const pugi::xml_node& child) { Node(child); });
    }

    void Element(const pugi::xml_node& element) {
        const std::string_view name = LocalName(element);
        if (IsLeftOut(name)) return;
        if (IsAnnotation(element)) {
            ++m_annotation;
            Content(element);
            --m_annotation;
        } else if (name == "pb") {
            PageBreak(element);
        } else if (name == "lb") {
            if (InEdition(element, false)) m_lineEndPending = true;
        } else if (name == "pc" && std::string_view(element.attribute("n").value()) == "lb") {
            m_lineEndPending = true;
            Content(element);
        } else if (name == "l") {
            Content(element);
            m_lineEndPending = true;
        } else if (name == "div") {
            Division(element);
        } else if (name == "head") {
            Head(element);
        } else if (IsOneOf(name, kBlockElements)) {
            Block(element, SourceBlock::kParagraph);
        } else {
            Content(element);
        }
    }

    // The outermost divisions with a heading of their own are the volumes.
    void Division(const pugi::xml_node& division) {
        const pugi::xml_node head = ChildElement(division, "head");
        if (m_inVolumeDivision || !head) {
            CloseBlock();
            Content(division);
            CloseBlock();
            return;
        }
        m_sawVolumeDivision = true;
        BeginVolume(PlainText(head));
        m_inVolumeDivision = true;
        Content(division);
        CloseBlock();
        m_inVolumeDivision = false;
    }

    void Head(const pugi::xml_node& head) {
        if (!m_headSeen) {
            m_firstHead = PlainText(head);
            m_headSeen = true;
        }
        Block(head, SourceBlock::kHeading);
        if (!m_volumes.empty() && m_volumes.back().front && m_volumes.back().firstHead.empty())
            m_volumes.back().firstHead = PlainText(head);
    }

    void Block(const pugi::xml_node& element, SourceBlock::Kind kind) {
        CloseBlock();
        m_kinds.push_back(kind);
        Content(element);
        m_kinds.pop_back();
        CloseBlock();
    }

    // Only the page and line breaks of one edition count where a file marks
    // several: that of the first page break naming one (ed="...").
    bool InEdition(const pugi::xml_node& element, bool pageBreak) {
        const std::string_view edition = element.attribute("ed").value();
        if (edition.empty()) return true;
        if (!m_edition) {
            if (pageBreak) m_edition = std::string(edition);
            return true;
        }
        return edition == *m_edition;
    }

    void PageBreak(const pugi::xml_node& pb) {
        if (!InEdition(pb, true)) return;
        // A break carried into a volume that is broken again before any
        // text was a page of the volume before, left without text.
        if (m_pageOpen && m_pageCarried && !m_pageHasText) m_pageOpen = false;
        ClosePage();
        std::optional<std::string> label;
        if (const std::string_view n = Trimmed(pb.attribute("n").value()); !n.empty()) label = std::string(n);
        OpenPage(true, std::move(label), pb);
    }

    // Closes the volume before; a page break with nothing after it in that
    // volume begins this one instead.
    void BeginVolume(std::string name) {
        CloseBlock();
        const bool carry = m_pageOpen && m_pageExplicit && !m_pageHasText;
        if (carry) m_pageOpen = false;
        else ClosePage();
        DropBlankEnd();
        Volume& volume = m_volumes.emplace_back();
        volume.name = std::move(name);
        if (carry) {
            OpenPage(true, std::move(m_label), m_pageStart);
            m_pageCarried = true;
        }
    }

    // A volume ends with a page with text: blank leaves at its end (the
    // verso after its last text) are left out, those between its pages
    // kept.
    void DropBlankEnd() {
        if (m_volumes.empty()) return;
        Volume& volume = m_volumes.back();
        while (!volume.pages.empty() && volume.pages.back().body.empty()) {
            volume.pages.pop_back();
            volume.labels.pop_back();
        }
    }

    void OpenPage(bool explicitBreak, std::optional<std::string> label, const pugi::xml_node& start) {
        m_pageOpen = true;
        m_page = SourcePage();
        m_label = std::move(label);
        m_pageExplicit = explicitBreak;
        m_pageCarried = false;
        m_pageHasText = false;
        m_pageStart = start;
    }

    // Adds the open page to the volume: one with text always, an empty one
    // (a blank leaf between two breaks) once the book has a volume.
    void ClosePage() {
        CloseBlock();
        if (!m_pageOpen) return;
        m_pageOpen = false;
        if (!m_pageHasText && (!m_pageExplicit || m_volumes.empty())) return;
        Volume& volume = m_volumes.back();
        if (volume.pages.size() >= kMaxTeiVolumePages)
            throw Refusal{m_pageStart, "more than 65,535 pages in one volume"};
        volume.pages.push_back(std::move(m_page));
        volume.labels.push_back(std::move(m_label));
    }

    SourceBlock& OpenBlock(const pugi::xml_node& at) {
        if (m_volumes.empty()) m_volumes.emplace_back().front = true;
        if (!m_pageOpen) OpenPage(false, std::nullopt, at);
        if (!m_blockOpen) {
            m_page.body.emplace_back().kind = m_kinds.empty() ? SourceBlock::kParagraph : m_kinds.back();
            m_blockOpen = true;
        }
        return m_page.body.back();
    }

    void CloseBlock() {
        m_blockOpen = false;
        m_lineHasText = false;
        m_lineEndPending = false;
        m_space = false;
        m_lastIsAscii = false;
    }

    void Text(const pugi::xml_node& node, std::string_view raw) {
        ForEachWord(raw, m_space, [&](std::string_view word, bool spaceBefore) {
            SourceBlock& block = OpenBlock(node);
            // A line break ends a line only after some text on it: the
            // break that starts a paragraph's first line, or a second in a
            // row, makes no empty line.
            if (m_lineEndPending && m_lineHasText) {
                block.runs.back().lineEnd = true;
                m_lineHasText = false;
                m_lastIsAscii = false;
            }
            m_lineEndPending = false;
            const bool annotation = m_annotation > 0;
            if (block.runs.empty() || block.runs.back().annotation != annotation || block.runs.back().lineEnd)
                block.runs.push_back({std::string(), annotation});
            std::string& text = block.runs.back().text;
            if (KeepsSpace(spaceBefore, m_lastIsAscii, word)) text += ' ';
            text += word;
            m_lastIsAscii = IsAscii(word.back());
            m_lineHasText = true;
            m_pageHasText = true;
        });
    }

    std::vector<Volume> m_volumes;
    bool m_inVolumeDivision = false;
    bool m_sawVolumeDivision = false;
    std::optional<std::string> m_edition;
    std::string m_firstHead;
    bool m_headSeen = false;

    // The open page.
    bool m_pageOpen = false;
    SourcePage m_page;
    std::optional<std::string> m_label;
    bool m_pageExplicit = false;  // opened by a page break
    bool m_pageCarried = false;   // by one from the end of the volume before
    bool m_pageHasText = false;
    pugi::xml_node m_pageStart;   // the break, or where its text starts

    // The open block: the last of m_page.body while m_blockOpen.
    bool m_blockOpen = false;
    std::vector<SourceBlock::Kind> m_kinds;  // of the block elements around
    int m_annotation = 0;                    // annotation elements around
    bool m_lineHasText = false;
    bool m_lineEndPending = false;
    bool m_space = false;  // white space since the last word
    bool m_lastIsAscii = false;
};

}  // namespace

bool ReadTeiBook(std::string_view text, const std::string& fallbackTitle, TeiBook* book, TextProblem* problem) {
    pugi::xml_document document;
    if (!ParseTeiXml(text, document, problem)) return false;
    const pugi::xml_node root = document.document_element();
    BookWalker walker;
    try {
        walker.Walk(root);
    } catch (const Refusal& refusal) {
        *problem = ProblemAtNode(text, refusal.node, refusal.message);
        return false;
    }
    book->title = HeaderTitle(root);
    if (book->title.empty()) book->title = walker.FirstHead();
    if (book->title.empty()) book->title = fallbackTitle;
    book->volumes = walker.Volumes(book->title);
    return true;
}
