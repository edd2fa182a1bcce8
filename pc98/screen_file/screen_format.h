// The shape of the graphics screen: 640x400 dots in four planes of one bit
// a dot. Plane k (0 blue, 1 red, 2 green, 3 intensity) is kPlaneBytes long;
// dot (x, y) is byte y*80 + x/8 of a plane, mask 0x80 >> (x%8). The four
// planes lie one after the other, kPlanesBytes in all.
#pragma once

namespace pc98 {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;
inline constexpr int kPlaneBytes = 32000;  // 80 bytes a row, 400 rows
inline constexpr int kPlaneCount = 4;      // blue, red, green, intensity
inline constexpr int kPlanesBytes = kPlaneBytes * kPlaneCount;  // 128000

}  // namespace pc98
