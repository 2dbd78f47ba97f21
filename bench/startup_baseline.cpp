// A program that does nothing, built and linked as vellumine-search is: the
// floor under the whole-process times of bench/search_bench.sh (loading,
// dynamic linking, the C++ runtime's initialisation).
#include <exception>

int main(int argc, char**) {
    // Never true: a reference that makes the C++ runtime a dependency of
    // this program, as it is of vellumine-search.
    if (argc < 0) std::terminate();
    return 0;
}
