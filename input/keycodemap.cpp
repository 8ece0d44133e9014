#include "input/keycodemap.h"

#include <array>

namespace KeyCodeMap {
namespace {

struct Pair {
    int linuxKey; // Linux KEY_* code; the X keycode is this + 8
    int mac;      // macOS kVK_* code
};

// Every macOS key with a Linux counterpart.
constexpr std::array<Pair, 118> kPairs{{
    {30, 0x00},  {31, 0x01},  {32, 0x02},  {33, 0x03},  {35, 0x04},  {34, 0x05},  {44, 0x06},
    {45, 0x07},  {46, 0x08},  {47, 0x09},  {86, 0x0A},  {48, 0x0B},  {16, 0x0C},  {17, 0x0D},
    {18, 0x0E},  {19, 0x0F},  {21, 0x10},  {20, 0x11},  {2, 0x12},   {3, 0x13},   {4, 0x14},
    {5, 0x15},   {7, 0x16},   {6, 0x17},   {13, 0x18},  {10, 0x19},  {8, 0x1A},   {12, 0x1B},
    {9, 0x1C},   {11, 0x1D},  {27, 0x1E},  {24, 0x1F},  {22, 0x20},  {26, 0x21},  {23, 0x22},
    {25, 0x23},  {28, 0x24},  {38, 0x25},  {36, 0x26},  {40, 0x27},  {37, 0x28},  {39, 0x29},
    {43, 0x2A},  {51, 0x2B},  {53, 0x2C},  {49, 0x2D},  {50, 0x2E},  {52, 0x2F},  {15, 0x30},
    {57, 0x31},  {41, 0x32},  {14, 0x33},  {1, 0x35},   {126, 0x36}, {125, 0x37}, {42, 0x38},
    {58, 0x39},  {56, 0x3A},  {29, 0x3B},  {54, 0x3C},  {100, 0x3D}, {97, 0x3E},  {187, 0x40},
    {83, 0x41},  {55, 0x43},  {78, 0x45},  {69, 0x47},  {115, 0x48}, {114, 0x49}, {113, 0x4A},
    {98, 0x4B},  {96, 0x4C},  {74, 0x4E},  {188, 0x4F}, {189, 0x50}, {117, 0x51}, {82, 0x52},
    {79, 0x53},  {80, 0x54},  {81, 0x55},  {75, 0x56},  {76, 0x57},  {77, 0x58},  {71, 0x59},
    {190, 0x5A}, {72, 0x5B},  {73, 0x5C},  {124, 0x5D}, {89, 0x5E},  {95, 0x5F},  {63, 0x60},
    {64, 0x61},  {65, 0x62},  {61, 0x63},  {66, 0x64},  {67, 0x65},  {94, 0x66},  {87, 0x67},
    {92, 0x68},  {183, 0x69}, {186, 0x6A}, {184, 0x6B}, {68, 0x6D},  {88, 0x6F},  {185, 0x71},
    {138, 0x72}, {102, 0x73}, {104, 0x74}, {111, 0x75}, {62, 0x76},  {107, 0x77}, {60, 0x78},
    {109, 0x79}, {59, 0x7A},  {105, 0x7B}, {106, 0x7C}, {108, 0x7D}, {103, 0x7E},
}};

constexpr int kXOffset = 8;
constexpr int kMaxX = 256;

struct Tables {
    std::array<int, kMaxX> macOfX{};
    std::array<int, 128> xOfMac{};
    Tables() {
        macOfX.fill(-1);
        for (const Pair& p : kPairs) {
            macOfX[p.linuxKey + kXOffset] = p.mac;
            xOfMac[p.mac] = p.linuxKey + kXOffset;
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

int macFromX(int xKeycode) {
    if (xKeycode >= 0 && xKeycode < kMaxX && tables().macOfX[xKeycode] >= 0)
        return tables().macOfX[xKeycode];
    return kUnmappedBase + xKeycode;
}

int xFromMac(int macKeyCode) {
    if (macKeyCode < 0 || macKeyCode >= 128)
        return 0;
    return tables().xOfMac[macKeyCode];
}

} // namespace KeyCodeMap
