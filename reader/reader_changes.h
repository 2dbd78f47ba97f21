// What an operation of the reading session changed, so that the windows
// redraw just that from the session's getters.
#pragma once

#include <cstdint>

enum class ReaderChange : std::uint32_t {
    kPosition = 1u << 0,      // the current page: the slider's position, the page box
    kVolume = 1u << 1,        // the current volume: the slider's range too
    kTreeForward = 1u << 2,   // the contents tree's selection moves one item on,
    kTreeBackward = 1u << 3,  //   or back, as a click there would
    kRange = 1u << 4,         // the search range and its label
    kView = 1u << 5,          // the reading view was sent to a page
};

class ReaderChanges {
public:
    constexpr ReaderChanges() = default;
    constexpr ReaderChanges(ReaderChange change) : m_bits(static_cast<std::uint32_t>(change)) {}

    constexpr bool Has(ReaderChange change) const { return (m_bits & static_cast<std::uint32_t>(change)) != 0; }
    constexpr bool Any() const { return m_bits != 0; }
    constexpr ReaderChanges& operator|=(ReaderChanges other) {
        m_bits |= other.m_bits;
        return *this;
    }
    friend constexpr ReaderChanges operator|(ReaderChanges a, ReaderChanges b) { return a |= b; }
    friend constexpr bool operator==(ReaderChanges, ReaderChanges) = default;

private:
    std::uint32_t m_bits = 0;
};

constexpr ReaderChanges operator|(ReaderChange a, ReaderChange b) { return ReaderChanges(a) | ReaderChanges(b); }
