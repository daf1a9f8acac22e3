// Standardized scores with the marker placement and the text picture of the curve.
#include "core/summary/StandardScore.h"

#include <algorithm>
#include <cmath>

#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

constexpr double kFarOffset = 1900;

const char* const kBell[9] = {
    "                      * *                    ",
    "                    *     *                  ",
    "                   *       *                 ",
    "                  *         *                ",
    "                *             *              ",
    "              *                 *            ",
    "            *                     *          ",
    "        *                             *      ",
    "   *                                       * ",
};

std::string S14(double x) { return SignedField(x, "0.0000", 14); }

// A field's number, or 0 when it holds none.
double FieldValue(std::string_view text) { return ParseNumber(text).value_or(0.0); }

}  // namespace

double ZMarkerOffset(double z) {
  // From |z| = 8 on the marker stays at the picture's edge; 8 itself belongs
  // there too, since 700 x sqrt(8) would already lie beyond it.
  const double magnitude = std::fabs(z) >= 8 ? kFarOffset : 700 * std::sqrt(std::fabs(z));
  return z < 0 ? -magnitude : magnitude;
}

ZTextPicture ZPictureLines(double z) {
  // k counts twentieths of the half-width; between z = -8 and about -7.37 the
  // offset passes 1900 and k would reach -21, so it is held to the axis ends.
  int k = static_cast<int>(std::floor(ZMarkerOffset(z) * 20 / kFarOffset));
  k = std::clamp(k, -20, 20);
  const int left = 20 + k;
  const int right = 40 - left;
  ZTextPicture p;
  p.axisLine = Blanks(3) + std::string(left, '-') + "|" + std::string(right, '-');
  p.labelLine = Blanks(2 + left) + FormatNumber(z, ".00") + Blanks(2 + right);
  return p;
}

ZScoreResult StandardScore(std::string_view scoreText, std::string_view meanText,
                           std::string_view sdText) {
  ZScoreResult r;
  const double x = FieldValue(scoreText);
  const double m = FieldValue(meanText);
  const double s = FieldValue(sdText);
  // A typed 0 is a score like any other; only an empty or non-numeric box has none.
  if (!IsNumeric(scoreText)) return r;
  if (s == 0) {
    r.status = ZScoreResult::Status::ZeroDeviation;
    return r;
  }
  r.z = (x - m) / s;
  if (!std::isfinite(r.z)) {  // beyond the range of doubles: nothing to show
    r.z = 0;
    return r;
  }
  r.caption = FormatNumber(r.z, "0.0000");
  r.markerOffset = static_cast<int>(RoundHalfAway(ZMarkerOffset(r.z), 0));
  if (!IsNumeric(meanText) || !IsNumeric(sdText)) {
    r.status = ZScoreResult::Status::CaptionOnly;
    return r;
  }
  r.status = ZScoreResult::Status::Reported;
  const ZTextPicture picture = ZPictureLines(r.z);
  r.report = "Standardized Scores\r\n\r\n";
  r.report += "Individual Score     " + S14(x) + "\r\n";
  r.report += "Mean                 " + S14(m) + "\r\n";
  r.report += "Standard Deviation   " + S14(s) + "\r\n";
  r.report += "Standardized Z-Score " + S14(RoundHalfAway(r.z, 4)) + "\r\n\r\n\r\n\r\n";
  for (const char* line : kBell) r.report += std::string(line) + "\r\n";
  r.report += picture.axisLine + "\r\n";
  r.report += picture.labelLine + "\r\n\r\n\r\n";
  return r;
}

}  // namespace tarvelin
