// The commands of the main window that the reading session decides:
// previous and next page, volume and hit, and the report of where the hits
// fall. Each has one rule that enables it (CReadingSession::IsEnabled).
#pragma once

enum class ReaderCommand {
    kPrevPage,
    kNextPage,
    kPrevVolume,
    kNextVolume,
    kPrevHit,
    kNextHit,
    kHitDistribution,  // where the last search's hits fall, most hits first
};

inline constexpr const char16_t* kLastVolumeMessage = u"もう最後の巻まで至りました。";
inline constexpr const char16_t* kFirstVolumeMessage = u"これ以上戻れません。もう巻一に至っています。";
