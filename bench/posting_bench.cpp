// Decoding speed of a long posting list read from the mapped postings file,
// beside a plain read of the same bytes in the same order (the memory limit).
//
// The list is laid out as the builder lays out a common character: its
// blocks interleaved with another list's, so the chain jumps every block.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/mapped_file.h"
#include "search/posting_cursor.h"
#include "search/posting_format.h"
#include "search/position_list.h"

namespace {

struct MappedList {
    std::filesystem::path path;
    platform::MappedFile file;
    std::vector<std::uint32_t> next;
    std::vector<std::uint32_t> chain;  // the list's blocks in order
    std::size_t listBytes = 0;
    std::uint32_t lastPage = 0;
    std::uint32_t pages = 0;
    PostingSource source;

    MappedList() {
        // 200,000 pages of which the character occurs in every other one,
        // 1 to 12 times, at positions up to a few thousand.
        std::mt19937 rng(7);
        std::vector<std::uint8_t> list;
        std::uint32_t previous = 0;
        for (std::uint32_t page = 0; page < 200000; page += 1 + rng() % 3) {
            postings::PutNumber(list, page - previous);
            previous = page;
            std::vector<std::uint8_t> positions;
            std::uint32_t n = 1 + rng() % 12;
            for (std::uint32_t k = 0; k < n; ++k) postings::PutNumber(positions, 1 + rng() % 400);
            list.push_back(static_cast<std::uint8_t>(positions.size()));
            list.push_back(static_cast<std::uint8_t>(positions.size() >> 8));
            list.insert(list.end(), positions.begin(), positions.end());
            lastPage = page;
        }
        pages = lastPage + 1;
        listBytes = list.size();
        std::size_t blocks = (list.size() + postings::kBlockSize - 1) / postings::kBlockSize;
        // Block i of the list is stored at 2 * i; odd blocks belong to another list.
        std::vector<std::uint8_t> bytes(blocks * 2 * postings::kBlockSize, 0x55);
        next.assign(blocks * 2, 0);
        for (std::size_t i = 0; i < blocks; ++i) {
            std::size_t from = i * postings::kBlockSize;
            std::size_t n = std::min<std::size_t>(postings::kBlockSize, list.size() - from);
            std::copy_n(list.begin() + static_cast<long>(from), n,
                        bytes.begin() + static_cast<long>(2 * i * postings::kBlockSize));
            next[2 * i] = static_cast<std::uint32_t>(2 * i + 2);
            chain.push_back(static_cast<std::uint32_t>(2 * i));
        }
        path = std::filesystem::temp_directory_path() / "vellumine-posting-bench.m";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.Open(path);
        source = {file.Data(), file.Size(), next.data(), static_cast<std::uint32_t>(next.size()), pages};
    }
    ~MappedList() {
        file.Close();
        std::filesystem::remove(path);
    }
};

MappedList& List() {
    static MappedList list;
    return list;
}

// Times `read(cursor)` over the whole list, a fresh cursor each time;
// `read` returns a sum that keeps its work from being optimised away.
template <class Read>
void ReadList(benchmark::State& state, Read read) {
    auto& list = List();
    for (auto _ : state) {
        PostingCursor cursor;
        cursor.Start(&list.source, 0, list.lastPage);
        benchmark::DoNotOptimize(read(cursor));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.listBytes));
}

// Every page entry and every position decoded, a number at a time.
void BM_DecodePostingList(benchmark::State& state) {
    ReadList(state, [](PostingCursor& cursor) {
        std::uint64_t sum = 0;
        while (cursor.ReadPageEntry()) {
            std::uint32_t value = 0;
            while (cursor.PositionBytesLeft() > 0 && cursor.ReadPosition(&value)) sum += value;
            sum += cursor.Page();
            if (cursor.AtLastPage()) break;
        }
        return sum;
    });
}
BENCHMARK(BM_DecodePostingList)->Unit(benchmark::kMillisecond);

// Every entry read whole, as the matcher reads a word's lists, and its
// positions decoded.
void BM_DecodeEntries(benchmark::State& state) {
    std::vector<std::uint32_t> decoded;
    ReadList(state, [&decoded](PostingCursor& cursor) {
        std::uint64_t sum = 0;
        cursor.ForEachEntry([&](const PostingEntry& entry) {
            positions::ListEnd end;
            positions::Decode(entry.positions, entry.length, &decoded, &end);
            sum += entry.page + (decoded.empty() ? 0 : decoded.back());
            return true;
        });
        return sum;
    });
}
BENCHMARK(BM_DecodeEntries)->Unit(benchmark::kMillisecond);

// Every entry read whole and its positions counted, as for a word of one
// character.
void BM_CountEntries(benchmark::State& state) {
    ReadList(state, [](PostingCursor& cursor) {
        std::uint64_t sum = 0;
        cursor.ForEachEntry([&](const PostingEntry& entry) {
            positions::ListEnd end;
            sum += positions::Count(entry.positions, entry.length, &end);
            return true;
        });
        return sum;
    });
}
BENCHMARK(BM_CountEntries)->Unit(benchmark::kMillisecond);

// Page entries only; position lists skipped by arithmetic.
void BM_SkipPositions(benchmark::State& state) {
    ReadList(state, [](PostingCursor& cursor) {
        std::uint64_t sum = 0;
        while (cursor.ReadPageEntry()) {
            sum += cursor.Page();
            if (cursor.AtLastPage()) break;
        }
        return sum;
    });
}
BENCHMARK(BM_SkipPositions)->Unit(benchmark::kMillisecond);

// The same bytes in the same block order, summed: the memory limit.
void BM_PlainRead(benchmark::State& state) {
    auto& list = List();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        std::size_t left = list.listBytes;
        for (std::uint32_t block : list.chain) {
            const std::uint8_t* p = list.file.Data() + static_cast<std::size_t>(block) * postings::kBlockSize;
            std::size_t n = std::min<std::size_t>(left, postings::kBlockSize);
            for (std::size_t i = 0; i < n; ++i) sum += p[i];
            left -= n;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.listBytes));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
