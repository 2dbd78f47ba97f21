// Replays corpus files through a fuzz target without libFuzzer: every file
// of the folders (and every file) named on the command line, in name order.
// Fails when a file makes the target crash (the sanitizers and FUZZ_CHECK
// abort) or when nothing was found to replay. How long an input takes is
// not judged here: a sanitizer build on a loaded machine is many times
// slower than the fuzzer's own runs, where libFuzzer's -timeout (fuzz/run.sh)
// catches a slow input; a replay that hangs outright meets CTest's timeout.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> InputsOf(const std::vector<std::string>& args) {
    std::vector<fs::path> inputs;
    for (const std::string& arg : args) {
        if (fs::is_directory(arg)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else {
            inputs.emplace_back(arg);
        }
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<fs::path> inputs = InputsOf(std::vector<std::string>(argv + 1, argv + argc));
    if (inputs.empty()) {
        std::cerr << "usage: " << argv[0] << " CORPUS_FOLDER_OR_FILE...  (no input found)\n";
        return 2;
    }
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::cerr << input.string() << ": cannot be read\n";
            return 2;
        }
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::cout << inputs.size() << " inputs replayed\n";
    return 0;
}
