// The standardized score of the Z Score tab.
//
// A score X, a group mean M and a standard deviation S give z = (X - M) / S. The
// window marks z on a pictured bell curve: the marker stands 700 x sqrt(|z|) twips
// from the peak (1900 twips, the picture's edge, from |z| = 8 on), on the side of
// z's sign. The log report draws the same curve as text, with an axis line whose
// "|" stands under the marker's place and a label line that writes z there.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

// The peak of the curve lies this far from the picture's left edge.
inline constexpr int kZPictureCentreTwips = 2170;

// The marker's offset from the peak in twips, with the sign of z (not rounded).
double ZMarkerOffset(double z);

struct ZTextPicture {
  std::string axisLine;   // three blanks, L "-", "|", R "-"
  std::string labelLine;  // 2 + L blanks, z in ".00", 2 + R blanks
};
ZTextPicture ZPictureLines(double z);

inline constexpr std::string_view kZeroDeviationTitle = "Entry Error!";
inline constexpr std::string_view kZeroDeviationMessage =
    "The standard deviation must not be 0: a score cannot be standardized without spread.";

struct ZScoreResult {
  enum class Status {
    NoScore,        // X empty or not a number: the caption is emptied, nothing else
    ZeroDeviation,  // S is 0: no z exists; caption emptied, marker hidden, message
    CaptionOnly,    // mean or deviation not a number: caption and marker, no report
    Reported,
  };
  Status status = Status::NoScore;
  double z = 0;
  std::string caption;     // z in "0.0000"
  int markerOffset = 0;    // twips from the peak, rounded
  std::string report;      // the log report
};

ZScoreResult StandardScore(std::string_view scoreText, std::string_view meanText,
                           std::string_view sdText);

}  // namespace tarvelin
