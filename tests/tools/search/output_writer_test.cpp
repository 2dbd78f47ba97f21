#include "tools/search/output_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace {

// What the writer puts for `text`: PutUtf8 and PutJsonString through a
// piece.
std::string Written(std::u16string_view text, bool json) {
    std::ostringstream out;
    {
        PieceWriter writer(out);
        if (json) writer.PutJsonString(text);
        else writer.PutUtf8(text);
    }
    return out.str();
}

// The direct JSON form of a UTF-16 text equals the one made through the
// JSON library (JsonString of ToUtf8), escapes, surrogates and all.
void ExpectSameJson(std::u16string_view text) {
    const std::string expected = JsonString(ToUtf8(text));
    std::string appended = "x";
    AppendJsonString(appended, text);
    EXPECT_EQ(appended, "x" + expected);
    EXPECT_EQ(Written(text, true), expected);
    EXPECT_EQ(Written(text, false), ToUtf8(text));
}

TEST(OutputWriter, JsonStringsAsTheLibraryWritesThem) {
    const std::u16string cases[] = {
        u"",
        u"明月",
        u"a\"b\\c/d",
        u"\b\f\n\r\t",
        std::u16string(u"\0\x01\x1F\x7F\x80 end", 9),
        u"\u2028\u2029\uFEFF\uFFFD",
        u"\U00020000\U0010FFFF",                // pairs
        std::u16string(1, u'\xD800') + u"x",    // a high surrogate alone
        u"x" + std::u16string(1, u'\xDC00'),    // a low surrogate alone
        u"明" + std::u16string(1, u'\xD83D'),  // a high surrogate cut off at the end
        std::u16string(1, u'\xDFFF') + std::u16string(1, u'\xD800') + u"\"",
    };
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(ToUtf8(text)));
        ExpectSameJson(text);
    }
}

// Random texts over units that matter to either form: controls, the JSON
// specials, ASCII, CJK, both halves of surrogate pairs.
TEST(OutputWriter, RandomTextsAsTheLibraryWritesThem) {
    const char16_t units[] = {0x00, 0x09, 0x0A, 0x1F, 0x20, u'"', u'\\', u'/', 0x7F, 0x80, 0x7FF, 0x800,
                              0x6708, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
    std::mt19937 rng(5);
    for (int trial = 0; trial < 3000; ++trial) {
        std::u16string text;
        const std::size_t length = rng() % 12;
        for (std::size_t i = 0; i < length; ++i) text.push_back(units[rng() % std::size(units)]);
        SCOPED_TRACE(trial);
        ExpectSameJson(text);
    }
}

// A text longer than a piece goes out whole, after what came before it.
TEST(OutputWriter, LongTextsPassThePiece) {
    const std::u16string longText(100000, u'月');
    std::ostringstream out;
    {
        PieceWriter writer(out);
        writer.Put("[");
        writer.PutUtf8(longText);
        writer.PutJsonString(longText);
        writer.Put("]");
    }
    EXPECT_EQ(out.str(), "[" + ToUtf8(longText) + JsonString(ToUtf8(longText)) + "]");
}

}  // namespace

#include "tools/search/decimal_text.h"

namespace {

std::string Decimal(std::uint32_t value) { return std::to_string(value); }

// Numbers as the text rows write them, against std::to_string: every
// number of digits, the edges of each, the eight-digit limit of the fast
// form and past it, and many at random.
TEST(DecimalText, NumbersAreWrittenAsToString) {
    std::vector<std::uint32_t> values = {0, 1, 9, 10, 99, 100, 999, 1000, 10000, 10001, 99999999, 100000000, 4294967295};
    for (std::uint32_t p = 10; p <= 100000000; p *= 10) {
        values.push_back(p - 1);
        values.push_back(p);
        values.push_back(p + 1);
    }
    std::mt19937 rng(3);
    for (int i = 0; i < 200000; ++i) values.push_back(i % 2 ? rng() : rng() % 100000000);
    for (std::uint32_t value : values) {
        char out[decimal_text::kMaxBytes + 4] = {};
        char* end = decimal_text::Write(out, value);
        ASSERT_EQ(std::string(out, static_cast<std::size_t>(end - out)), Decimal(value));
    }
    for (std::int32_t small : {0, 7, 10, 99, 100, 65535, -1, -2147483647 - 1}) {
        char out[decimal_text::kMaxBytes + 4] = {};
        char* end = decimal_text::Write(out, small);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(end - out)), std::to_string(small));
    }
}

}  // namespace

#include "tools/search/text_sink.h"

namespace {

// The text a TextResultSink writes for `run` by `write(sink, run)`.
template <class Write>
std::string TextOfRun(const SinkRun& run, Write write) {
    std::ostringstream text;
    {
        PieceWriter writer(text);
        TextResultSink sink(writer, false);
        write(sink, run);
    }
    return text.str();
}

}  // namespace

// A run's rows in text are the rows Row writes one by one: with a volume
// (page numbers from its offset, negative ones included) and without, and
// numbers of every length.
TEST(TextResultSink, RunsAreWrittenAsTheirRows) {
    ContentsNodeTag category, book, volume, late;
    category.name = u"集部";
    book.name = u"御定全唐詩";
    volume.name = u"卷一";
    volume.docID = 100;
    volume.curFileName = 3;
    late.name = u"卷二";
    late.docID = 2000000000;  // page numbers below zero
    const std::vector<std::uint32_t> pages = {0, 9, 10, 99, 100, 9999, 10000, 123456, 99999999, 100000000,
                                              4294967295u};
    const std::vector<std::uint32_t> hits = {1, 2, 10, 100, 7, 1, 3, 99, 12345, 1, 4};
    for (const ResultPlace& place : {ResultPlace{&category, &book, &volume}, ResultPlace{&category, &book, &late},
                                     ResultPlace{&category, nullptr, nullptr}, ResultPlace{}}) {
        const SinkRun run{pages.data(), hits.data(), pages.size(), place};
        const std::string byRun = TextOfRun(run, [](TextResultSink& sink, const SinkRun& r) { sink.Rows(r); });
        const std::string byRow =
            TextOfRun(run, [](TextResultSink& sink, const SinkRun& r) { sink.ResultSink::Rows(r); });
        EXPECT_EQ(byRun, byRow);
        EXPECT_EQ(std::count(byRun.begin(), byRun.end(), '\n'), static_cast<std::ptrdiff_t>(pages.size()));
    }
}
