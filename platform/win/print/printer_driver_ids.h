// The control numbers of the printer driver's set-up dialog, read by its resource script too.
#pragma once

namespace mrv::win {

inline constexpr int kSetupPrinterName = 100;
inline constexpr int kSetupPaper = 101;
inline constexpr int kSetupPortrait = 102;
inline constexpr int kSetupLandscape = 103;
inline constexpr int kSetupColour = 104;
inline constexpr int kSetupBlack = 105;
inline constexpr int kSetupMargin = 106;
inline constexpr int kSetupPatterns = 107;
inline constexpr int kSetupTwoSided = 108;
inline constexpr int kSetupShortEdge = 109;
inline constexpr int kSetupDirectory = 110;

}  // namespace mrv::win
