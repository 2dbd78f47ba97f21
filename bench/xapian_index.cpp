// The Xapian peer's index for search_bench.sh:
//
//   xapian_index TEXTS DB [FIRST COUNT]
//
// One document per line of TEXTS (the page texts vellumine-build --texts
// writes, one page a line), so that document N is line N, as row N is in
// the FTS5 table; with FIRST and COUNT only lines FIRST .. FIRST+COUNT-1
// (from 1), as documents 1 .. COUNT: xapian-compact joins such parts in
// order, numbering each part's documents on from the last part's. Every character Xapian counts as part of a word
// (Xapian::Unicode::is_wordchar: letters, numbers, marks) is a term of its
// own, lower-cased, at the next position; the rest (white space,
// punctuation) takes no position, so a phrase runs on across punctuation
// as in the FTS5 table and in vellumine's index. No document data, no
// values: the bench asks only for the matching document ids.
//
// DB must not exist yet. The documents are committed every
// XAPIAN_FLUSH_THRESHOLD documents (Xapian's own setting: the default,
// 10,000, indexes these short pages more slowly than a few thousand, the
// pending changes of a few thousand terms growing large); search_bench.sh
// sets it and compacts the parts into one database with xapian-compact.
#include <xapian.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

int main(int argc, char** argv) {
    unsigned long first = 1;
    unsigned long count = ~0ul;
    if (argc == 5) {
        first = std::strtoul(argv[3], nullptr, 10);
        count = std::strtoul(argv[4], nullptr, 10);
    }
    if ((argc != 3 && argc != 5) || first == 0) {
        std::fprintf(stderr, "usage: xapian_index TEXTS DB [FIRST COUNT]\n");
        return 2;
    }
    std::ifstream texts(argv[1], std::ios::binary);
    if (!texts) {
        std::fprintf(stderr, "xapian_index: %s: cannot be read\n", argv[1]);
        return 3;
    }
    try {
        Xapian::WritableDatabase db(argv[2], Xapian::DB_CREATE);
        std::string line;
        std::string term;
        Xapian::doccount pages = 0;
        for (unsigned long skip = 1; skip < first && texts; ++skip)
            texts.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        while (pages < count && std::getline(texts, line)) {
            Xapian::Document doc;
            Xapian::termpos position = 0;
            for (Xapian::Utf8Iterator it(line); it != Xapian::Utf8Iterator(); ++it) {
                const unsigned ch = *it;
                if (!Xapian::Unicode::is_wordchar(ch)) continue;
                term.clear();
                Xapian::Unicode::append_utf8(term, Xapian::Unicode::tolower(ch));
                doc.add_posting(term, ++position);
            }
            // A new database numbers its documents 1, 2, ... in the order
            // they are added: an empty page is added too.
            db.add_document(doc);
            ++pages;
        }
        db.commit();
        std::fprintf(stderr, "xapian_index: %u documents\n", pages);
    } catch (const Xapian::Error& e) {
        std::fprintf(stderr, "xapian_index: %s\n", e.get_description().c_str());
        return 4;
    }
    return 0;
}
