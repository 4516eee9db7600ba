// The key codes the procedures see. 32-126 are printable characters,
// 128-254 characters typed as Alt plus keypad digits.
#pragma once

namespace tolva {

inline constexpr int kKeyEsc = 256;
inline constexpr int kKeyEnter = 257;
inline constexpr int kKeyBackspace = 258;
inline constexpr int kKeyTab = 259;
inline constexpr int kKeyPadStar = 260;
inline constexpr int kKeyHome = 261;
inline constexpr int kKeyUp = 262;
inline constexpr int kKeyPgUp = 263;
inline constexpr int kKeyPadMinus = 264;
inline constexpr int kKeyLeft = 265;
inline constexpr int kKeyRight = 266;
inline constexpr int kKeyPadPlus = 267;
inline constexpr int kKeyEnd = 268;
inline constexpr int kKeyDown = 269;
inline constexpr int kKeyPgDn = 270;
inline constexpr int kKeyIns = 271;
inline constexpr int kKeyDel = 272;
inline constexpr int kKeyShiftEsc = 273;
inline constexpr int kKeyShiftEnter = 274;
inline constexpr int kKeyShiftBackspace = 275;
inline constexpr int kKeyShiftTab = 276;
inline constexpr int kKeyShiftPadMinus = 277;
inline constexpr int kKeyShiftPadPlus = 278;
inline constexpr int kKeyCtrlEsc = 279;
inline constexpr int kKeyCtrlEnter = 280;
inline constexpr int kKeyCtrlBackspace = 281;
inline constexpr int kKeyCtrlPrtSc = 282;
inline constexpr int kKeyCtrlHome = 283;
inline constexpr int kKeyCtrlPgUp = 284;
inline constexpr int kKeyCtrlLeft = 285;
inline constexpr int kKeyCtrlRight = 286;
inline constexpr int kKeyCtrlEnd = 287;
inline constexpr int kKeyCtrlPgDn = 288;
inline constexpr int kKeyShiftSpace = 289;
inline constexpr int kKeyCtrlSpace = 290;
// Ctrl plus letter: 512 + the upper-case letter (577 Ctrl-A .. 602 Ctrl-Z);
// also 603 Ctrl-[, 604 Ctrl-\, 605 Ctrl-], 557 Ctrl--, 562 Ctrl-2, 566 Ctrl-6.
inline constexpr int kKeyCtrlBase = 512;
inline constexpr int kKeyCtrlQ = 512 + 'Q';
inline constexpr int kKeyCtrlBackslash = 604;
// Alt plus letter or digit: 1024 + the upper-case character.
inline constexpr int kKeyAltBase = 1024;
inline constexpr int kKeyF1 = 2049;        // .. 2060 F12
inline constexpr int kKeyCtrlF1 = 2561;    // .. 2572
inline constexpr int kKeyAltF1 = 3073;     // .. 3084
inline constexpr int kKeyShiftF1 = 3585;   // .. 3596
// Not a key code of the procedures: Ctrl-Break, which the screen services
// turn into the stop box before any procedure sees it.
inline constexpr int kKeyCtrlBreak = 4096;

// True for the codes the procedures treat as a typed character.
constexpr bool IsCharKey(int code) { return code > 31 && code < 255; }

}  // namespace tolva
