#pragma once
// The round snapshot as the profile keeps it: 736 bytes, little-endian, no
// padding, copied byte for byte into and out of PlayerInfo.game. The words of
// the saved items are not part of it (the round keeps them in memory).

#include <cstdint>

#pragma pack(push, 1)
struct PauseItemData {
    float x = 0.f;
    float y = 0.f;
    std::int32_t itemNumber = 0;
    std::uint8_t flicked = 0;
    std::uint8_t landed = 0;
};

struct PauseData {
    static constexpr int kMaxItems = 50;

    std::int32_t combo = 0;
    float progress = 0.f;
    std::uint64_t score = 0;
    std::int32_t health = 0;
    std::int32_t sequence = 0;
    std::int32_t levelIndex = 0;
    std::int32_t ruleId = 0;
    std::int32_t itemCount = 0;
    PauseItemData items[kMaxItems];
};
#pragma pack(pop)

static_assert(sizeof(PauseItemData) == 14, "an item record is 14 bytes");
static_assert(sizeof(PauseData) == 736, "the snapshot is 736 bytes");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the snapshot is kept little-endian");

// The last snapshot read back by a round.
inline PauseData pData;
